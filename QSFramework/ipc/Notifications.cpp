#include "QSFramework/ipc/Notifications.h"

namespace qs
{
namespace
{

// n, then the n code units.
void AppendCountedText(ByteBuffer& payload, std::wstring_view text)
{
    AppendU32(payload, static_cast<std::uint32_t>(text.size()));
    AppendUtf16(payload, text);
}

ByteBuffer Start(std::uint32_t code, std::size_t fixedSize, std::wstring_view text)
{
    ByteBuffer payload;
    payload.reserve(fixedSize + 2 * text.size());
    AppendU32(payload, code);
    return payload;
}

} // namespace

ByteBuffer MakeStatusPayload(std::uint32_t code, std::uint32_t value)
{
    ByteBuffer payload = Start(code, 8, {});
    AppendU32(payload, value);
    return payload;
}

ByteBuffer MakeTextPayload(std::uint32_t code, std::uint32_t value, std::wstring_view text)
{
    ByteBuffer payload = Start(code, 12, text);
    AppendU32(payload, value);
    AppendCountedText(payload, text);
    return payload;
}

ByteBuffer MakeTextWithPercentagePayload(std::uint32_t code, std::wstring_view text, double percentage)
{
    ByteBuffer payload = Start(code, 16, text);
    AppendCountedText(payload, text);
    AppendF64(payload, percentage);
    return payload;
}

ByteBuffer MakeBrowserAnalyzeStepPayload(std::uint32_t percentage, std::int32_t result, std::wstring_view sid)
{
    ByteBuffer payload = Start(kCodeBrowserAnalyzeStep, 20, sid);
    AppendU32(payload, percentage);
    AppendU32(payload, static_cast<std::uint32_t>(result));
    AppendU32(payload, 0);
    AppendCountedText(payload, sid);
    return payload;
}

ByteBuffer MakeBrowserCleanStepPayload(std::uint32_t percentage, std::int32_t result, std::uint32_t method,
                                       std::uint32_t browser, std::wstring_view sid)
{
    ByteBuffer payload = Start(kCodeBrowserCleanStep, 24, sid);
    AppendU32(payload, percentage);
    AppendU32(payload, static_cast<std::uint32_t>(result));
    AppendU32(payload, method);
    AppendU32(payload, browser);
    AppendCountedText(payload, sid);
    return payload;
}

ByteBuffer MakeSetPayload(std::uint32_t code, std::wstring_view setId)
{
    ByteBuffer payload = Start(code, 8, setId);
    AppendCountedText(payload, setId);
    return payload;
}

ByteBuffer MakeSetProgressPayload(std::wstring_view setId, double percent)
{
    ByteBuffer payload = Start(kCodeSetProgress, 16, setId);
    AppendCountedText(payload, setId);
    AppendF64(payload, percent);
    return payload;
}

ByteBuffer MakeSetErrorPayload(std::wstring_view setId, std::int32_t hr)
{
    ByteBuffer payload = Start(kCodeSetError, 12, setId);
    AppendCountedText(payload, setId);
    AppendU32(payload, static_cast<std::uint32_t>(hr));
    return payload;
}

} // namespace qs
