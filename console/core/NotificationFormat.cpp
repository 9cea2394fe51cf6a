#include "console/core/NotificationFormat.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "QSFramework/ipc/Notifications.h"
#include "console/core/ErrorText.h"
#include "console/core/Json.h"

namespace qs
{
namespace
{

std::wstring Widen(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::wstring Percent(double value)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return error == std::errc() ? Widen(std::string_view(buffer, end - buffer)) : std::wstring(L"?");
}

// A notification's text on one line: control characters become spaces.
std::wstring OneLine(std::wstring_view text)
{
    std::wstring line(text);
    for (wchar_t& c : line)
    {
        if (c < L' ' || c == 0x7F)
            c = L' ';
    }
    return line;
}

const wchar_t* ToolOfCode(std::uint32_t code) noexcept
{
    switch (code)
    {
    case kCodeDuplicateProgress:
    case kCodeDuplicateError:
        return L"duplicate finder";
    case kCodeTempRecycleProgress:
        return L"temp/recycle cleaner";
    case kCodeShredderProgress:
        return L"shredder";
    default:
        return L"browser cleaner";
    }
}

const wchar_t* SetEventName(std::uint32_t code) noexcept
{
    switch (code)
    {
    case kCodeSetStarted:
        return L"scan started";
    case kCodeSetCompleted:
        return L"scan completed";
    default:
        return L"scan stopped";
    }
}

const wchar_t* BrowserPass(std::uint32_t code) noexcept
{
    return code == kCodeBrowserCleanStep ? L"cleaning" : L"analysis";
}

std::wstring LineBody(const Notification& n)
{
    switch (n.kind)
    {
    case NotificationKind::Status:
        if (const auto event = DescribeStatusEvent(n.value))
            return std::wstring(event->tool) + L": " + event->event + L" (" + std::to_wstring(n.value) + L")";
        return L"status " + std::to_wstring(n.value) + L" (unknown event)";
    case NotificationKind::TextWithPercentage:
        return std::wstring(ToolOfCode(n.code)) + L" " + Percent(n.percentage) + L"%: " + OneLine(n.text);
    case NotificationKind::RunFailed:
        return std::wstring(ToolOfCode(n.code)) + L" run failed: " + qsctl::FormatHex32(n.value);
    case NotificationKind::BrowserStep: {
        std::wstring body = std::wstring(L"browser ") + BrowserPass(n.code) + L" step " + std::to_wstring(n.value) +
                            L"%: result " + qsctl::FormatHex32(static_cast<std::uint32_t>(n.result));
        if (n.code == kCodeBrowserCleanStep)
            body += L", method " + qsctl::FormatHex32(n.method) + L", browser " + qsctl::FormatHex32(n.browser);
        return body + L", user " + OneLine(n.text);
    }
    case NotificationKind::Text:
        return std::wstring(ToolOfCode(n.code)) + L" " + std::to_wstring(n.value) + L"%: " + OneLine(n.text);
    case NotificationKind::SetEvent:
        return L"report set " + OneLine(n.text) + L": " + SetEventName(n.code);
    case NotificationKind::SetProgress:
        return L"report set " + OneLine(n.text) + L": progress " + Percent(n.percentage) + L"%";
    case NotificationKind::SetError:
        return L"report set " + OneLine(n.text) + L": error " +
               qsctl::FormatHex32(static_cast<std::uint32_t>(n.result));
    }
    return {};
}

// The members after "code", for a decoded notification.
void AddFields(qsctl::JsonWriter& json, const Notification& n)
{
    switch (n.kind)
    {
    case NotificationKind::Status:
        json.StringField(L"kind", L"status").IntegerField(L"value", n.value);
        if (const auto event = DescribeStatusEvent(n.value))
            json.StringField(L"tool", event->tool).StringField(L"event", event->event);
        return;
    case NotificationKind::TextWithPercentage:
        json.StringField(L"kind", L"progress").StringField(L"tool", ToolOfCode(n.code));
        json.Key(L"percent").Double(n.percentage).StringField(L"text", n.text);
        return;
    case NotificationKind::RunFailed:
        json.StringField(L"kind", L"run_failed").StringField(L"tool", ToolOfCode(n.code));
        json.StringField(L"hresult", qsctl::FormatHex32(n.value));
        return;
    case NotificationKind::BrowserStep:
        json.StringField(L"kind", L"browser_step").StringField(L"pass", BrowserPass(n.code));
        json.IntegerField(L"percent", n.value).IntegerField(L"result", n.result);
        if (n.code == kCodeBrowserCleanStep)
            json.IntegerField(L"method", n.method).IntegerField(L"browser", n.browser);
        json.StringField(L"sid", n.text);
        return;
    case NotificationKind::Text:
        json.StringField(L"kind", L"progress").StringField(L"tool", ToolOfCode(n.code));
        json.IntegerField(L"percent", n.value).StringField(L"text", n.text);
        return;
    case NotificationKind::SetEvent:
        json.StringField(L"kind", L"set").StringField(L"set_id", n.text).StringField(L"event", SetEventName(n.code));
        return;
    case NotificationKind::SetProgress:
        json.StringField(L"kind", L"set_progress").StringField(L"set_id", n.text).Key(L"percent").Double(n.percentage);
        return;
    case NotificationKind::SetError:
        json.StringField(L"kind", L"set_error").StringField(L"set_id", n.text);
        json.StringField(L"hresult", qsctl::FormatHex32(static_cast<std::uint32_t>(n.result)));
        return;
    }
}

const wchar_t* UndecodedReason(DecodeStatus status) noexcept
{
    return status == DecodeStatus::UnknownCode ? L"unknown code" : L"malformed";
}

bool HasCode(std::size_t payloadSize) noexcept { return payloadSize >= 4; }

} // namespace

std::wstring FormatNotificationLine(const Notification& notification)
{
    return L"[" + std::to_wstring(notification.code) + L"] " + LineBody(notification);
}

std::wstring FormatNotificationJson(const Notification& notification)
{
    qsctl::JsonWriter json(qsctl::JsonCharacters::Ascii);
    json.BeginObject().IntegerField(L"code", notification.code);
    AddFields(json, notification);
    return json.EndObject().Text();
}

std::wstring FormatUndecodedLine(DecodeStatus status, const Notification& partial, std::size_t payloadSize)
{
    const std::wstring code = HasCode(payloadSize) ? L"[" + std::to_wstring(partial.code) + L"] " : L"[?] ";
    return code + UndecodedReason(status) + L" payload of " + std::to_wstring(payloadSize) + L" bytes";
}

std::wstring FormatUndecodedJson(DecodeStatus status, const Notification& partial, std::size_t payloadSize)
{
    qsctl::JsonWriter json(qsctl::JsonCharacters::Ascii);
    json.BeginObject();
    if (HasCode(payloadSize))
        json.IntegerField(L"code", partial.code);
    json.StringField(L"error", UndecodedReason(status)).UnsignedField(L"size", payloadSize);
    return json.EndObject().Text();
}

std::wstring FormatDecoded(DecodeStatus status, const Notification& notification, std::size_t payloadSize, bool json)
{
    if (status == DecodeStatus::Decoded)
        return json ? FormatNotificationJson(notification) : FormatNotificationLine(notification);
    return json ? FormatUndecodedJson(status, notification, payloadSize)
                : FormatUndecodedLine(status, notification, payloadSize);
}

std::wstring FormatPayload(const ByteBuffer& payload, bool json)
{
    Notification notification;
    const DecodeStatus status = DecodeNotification(payload, notification);
    return FormatDecoded(status, notification, payload.size(), json);
}

} // namespace qs
