#include "console/core/NotificationDecoder.h"

#include <iterator>
#include <utility>

#include "QSFramework/ipc/Notifications.h"

namespace qs
{
namespace
{

constexpr StatusEvent kStatusEvents[] = {
    {L"duplicate finder", L"pass started"},     {L"duplicate finder", L"scan stopped"},
    {L"duplicate finder", L"scan finished"},    {L"browser cleaner", L"cleaning started"},
    {L"browser cleaner", L"cleaning stopped"},  {L"browser cleaner", L"cleaning finished"},
    {L"browser cleaner", L"analysis started"},  {L"browser cleaner", L"analysis stopped"},
    {L"browser cleaner", L"analysis finished"}, {L"temp/recycle cleaner", L"run started"},
    {L"temp/recycle cleaner", L"run stopped"},  {L"temp/recycle cleaner", L"run finished"},
    {L"shredder", L"shredding started"},        {L"shredder", L"shredding stopped"},
    {L"shredder", L"shredding finished"},
};

// n, then n code units.
bool ReadCountedText(ByteReader& reader, std::wstring& text)
{
    std::uint32_t count = 0;
    return reader.ReadU32(count) && reader.ReadUtf16(count, text);
}

bool ReadSigned(ByteReader& reader, std::int32_t& value) noexcept
{
    std::uint32_t bits = 0;
    if (!reader.ReadU32(bits))
        return false;
    value = static_cast<std::int32_t>(bits);
    return true;
}

bool DecodeFields(ByteReader& reader, Notification& n)
{
    switch (n.code)
    {
    case kCodeStatus:
        n.kind = NotificationKind::Status;
        return reader.ReadU32(n.value);
    case kCodeDuplicateProgress:
        n.kind = NotificationKind::TextWithPercentage;
        return ReadCountedText(reader, n.text) && reader.ReadF64(n.percentage);
    case kCodeDuplicateError:
        n.kind = NotificationKind::RunFailed;
        if (!reader.ReadU32(n.value))
            return false;
        n.result = static_cast<std::int32_t>(n.value);
        return true;
    case kCodeBrowserCleanStep:
        n.kind = NotificationKind::BrowserStep;
        return reader.ReadU32(n.value) && ReadSigned(reader, n.result) && reader.ReadU32(n.method) &&
               reader.ReadU32(n.browser) && ReadCountedText(reader, n.text);
    case kCodeBrowserAnalyzeStep:
        n.kind = NotificationKind::BrowserStep;
        return reader.ReadU32(n.value) && ReadSigned(reader, n.result) && reader.ReadU32(n.method) &&
               ReadCountedText(reader, n.text);
    case kCodeTempRecycleProgress:
    case kCodeShredderProgress:
        n.kind = NotificationKind::Text;
        return reader.ReadU32(n.value) && ReadCountedText(reader, n.text);
    case kCodeSetStarted:
    case kCodeSetCompleted:
    case kCodeSetStopped:
        n.kind = NotificationKind::SetEvent;
        return ReadCountedText(reader, n.text);
    case kCodeSetProgress:
        n.kind = NotificationKind::SetProgress;
        return ReadCountedText(reader, n.text) && reader.ReadF64(n.percentage);
    case kCodeSetError:
        n.kind = NotificationKind::SetError;
        return ReadCountedText(reader, n.text) && ReadSigned(reader, n.result);
    default:
        return false;
    }
}

bool IsKnownCode(std::uint32_t code) noexcept
{
    return (code >= kCodeStatus && code <= kCodeShredderProgress) ||
           (code >= kCodeSetStarted && code <= kCodeSetStopped);
}

} // namespace

DecodeStatus DecodeNotification(const ByteBuffer& payload, Notification& notification)
{
    Notification decoded;
    ByteReader reader(payload);
    if (!reader.ReadU32(decoded.code))
    {
        notification = decoded;
        return DecodeStatus::Malformed;
    }
    if (!IsKnownCode(decoded.code))
    {
        notification = Notification{};
        notification.code = decoded.code;
        return DecodeStatus::UnknownCode;
    }
    const bool complete = DecodeFields(reader, decoded) && reader.AtEnd();
    if (!complete)
    {
        notification = Notification{};
        notification.code = decoded.code;
        return DecodeStatus::Malformed;
    }
    notification = std::move(decoded);
    return DecodeStatus::Decoded;
}

std::optional<StatusEvent> DescribeStatusEvent(std::uint32_t value) noexcept
{
    if (value < 1 || value > std::size(kStatusEvents))
        return std::nullopt;
    return kStatusEvents[value - 1];
}

} // namespace qs
