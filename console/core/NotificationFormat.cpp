#include "console/core/NotificationFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <iterator>
#include <string_view>

#include "QSFramework/ipc/Notifications.h"

namespace qs
{
namespace
{

std::wstring Widen(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The shortest form that reads back as the same double.
std::wstring ShortestDouble(double value)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? Widen(std::string_view(buffer, end - buffer)) : std::wstring();
}

std::wstring Percent(double value)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return error == std::errc() ? Widen(std::string_view(buffer, end - buffer)) : std::wstring(L"?");
}

std::wstring Hex32(std::uint32_t value)
{
    wchar_t buffer[16];
    std::swprintf(buffer, std::size(buffer), L"0x%08X", static_cast<unsigned>(value));
    return buffer;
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
        return std::wstring(ToolOfCode(n.code)) + L" run failed: " + Hex32(n.value);
    case NotificationKind::BrowserStep:
    {
        std::wstring body = std::wstring(L"browser ") + BrowserPass(n.code) + L" step " + std::to_wstring(n.value) +
                            L"%: result " + Hex32(static_cast<std::uint32_t>(n.result));
        if (n.code == kCodeBrowserCleanStep)
            body += L", method " + Hex32(n.method) + L", browser " + Hex32(n.browser);
        return body + L", user " + OneLine(n.text);
    }
    case NotificationKind::Text:
        return std::wstring(ToolOfCode(n.code)) + L" " + std::to_wstring(n.value) + L"%: " + OneLine(n.text);
    case NotificationKind::SetEvent:
        return L"report set " + OneLine(n.text) + L": " + SetEventName(n.code);
    case NotificationKind::SetProgress:
        return L"report set " + OneLine(n.text) + L": progress " + Percent(n.percentage) + L"%";
    case NotificationKind::SetError:
        return L"report set " + OneLine(n.text) + L": error " + Hex32(static_cast<std::uint32_t>(n.result));
    }
    return {};
}

// Builds one JSON object, members in the order they are added.
class JsonObject
{
public:
    JsonObject& Number(const wchar_t* name, std::int64_t value)
    {
        Key(name);
        m_text += std::to_wstring(value);
        return *this;
    }
    // NaN and the infinities have no JSON form and are written as null.
    JsonObject& Double(const wchar_t* name, double value)
    {
        Key(name);
        m_text += std::isfinite(value) ? ShortestDouble(value) : L"null";
        return *this;
    }
    JsonObject& String(const wchar_t* name, std::wstring_view value)
    {
        Key(name);
        AppendString(value);
        return *this;
    }
    std::wstring Close() { return m_text + L"}"; }

private:
    void Key(const wchar_t* name)
    {
        if (m_text.size() > 1)
            m_text += L',';
        AppendString(name);
        m_text += L':';
    }
    void AppendString(std::wstring_view value)
    {
        m_text += L'"';
        for (wchar_t c : value)
        {
            if (c == L'"' || c == L'\\')
            {
                m_text += L'\\';
                m_text += c;
            }
            else if (c >= L' ' && c < 0x7F)
            {
                m_text += c;
            }
            else
            {
                wchar_t escape[8];
                std::swprintf(escape, std::size(escape), L"\\u%04x", static_cast<unsigned>(c));
                m_text += escape;
            }
        }
        m_text += L'"';
    }

    std::wstring m_text = L"{";
};

void AddFields(JsonObject& json, const Notification& n)
{
    switch (n.kind)
    {
    case NotificationKind::Status:
        json.String(L"kind", L"status").Number(L"value", n.value);
        if (const auto event = DescribeStatusEvent(n.value))
            json.String(L"tool", event->tool).String(L"event", event->event);
        return;
    case NotificationKind::TextWithPercentage:
        json.String(L"kind", L"progress").String(L"tool", ToolOfCode(n.code)).Double(L"percent", n.percentage);
        json.String(L"text", n.text);
        return;
    case NotificationKind::RunFailed:
        json.String(L"kind", L"run_failed").String(L"tool", ToolOfCode(n.code)).String(L"hresult", Hex32(n.value));
        return;
    case NotificationKind::BrowserStep:
        json.String(L"kind", L"browser_step").String(L"pass", BrowserPass(n.code)).Number(L"percent", n.value);
        json.Number(L"result", n.result);
        if (n.code == kCodeBrowserCleanStep)
            json.Number(L"method", n.method).Number(L"browser", n.browser);
        json.String(L"sid", n.text);
        return;
    case NotificationKind::Text:
        json.String(L"kind", L"progress").String(L"tool", ToolOfCode(n.code)).Number(L"percent", n.value);
        json.String(L"text", n.text);
        return;
    case NotificationKind::SetEvent:
        json.String(L"kind", L"set").String(L"set_id", n.text).String(L"event", SetEventName(n.code));
        return;
    case NotificationKind::SetProgress:
        json.String(L"kind", L"set_progress").String(L"set_id", n.text).Double(L"percent", n.percentage);
        return;
    case NotificationKind::SetError:
        json.String(L"kind", L"set_error").String(L"set_id", n.text);
        json.String(L"hresult", Hex32(static_cast<std::uint32_t>(n.result)));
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
    JsonObject json;
    json.Number(L"code", notification.code);
    AddFields(json, notification);
    return json.Close();
}

std::wstring FormatUndecodedLine(DecodeStatus status, const Notification& partial, std::size_t payloadSize)
{
    const std::wstring code = HasCode(payloadSize) ? L"[" + std::to_wstring(partial.code) + L"] " : L"[?] ";
    return code + UndecodedReason(status) + L" payload of " + std::to_wstring(payloadSize) + L" bytes";
}

std::wstring FormatUndecodedJson(DecodeStatus status, const Notification& partial, std::size_t payloadSize)
{
    JsonObject json;
    if (HasCode(payloadSize))
        json.Number(L"code", partial.code);
    json.String(L"error", UndecodedReason(status));
    json.Number(L"size", static_cast<std::int64_t>(payloadSize));
    return json.Close();
}

std::wstring FormatPayload(const ByteBuffer& payload, bool json)
{
    Notification notification;
    const DecodeStatus status = DecodeNotification(payload, notification);
    if (status == DecodeStatus::Decoded)
        return json ? FormatNotificationJson(notification) : FormatNotificationLine(notification);
    return json ? FormatUndecodedJson(status, notification, payload.size())
                : FormatUndecodedLine(status, notification, payload.size());
}

} // namespace qs
