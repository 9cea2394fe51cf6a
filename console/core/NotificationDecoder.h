#pragma once
// Reading the notification payloads that subscribers receive, for a console that watches a run
// and for tests. Every payload has an exact size; one that is shorter or longer than its code
// prescribes is malformed.
#include <cstdint>
#include <optional>
#include <string>

#include "QSFramework/ipc/ByteBuffer.h"

namespace qs
{

enum class NotificationKind
{
    Status,             // 2000: value is the event
    TextWithPercentage, // 2001: text, percentage
    RunFailed,          // 2002: result is the HRESULT that ended the run (value holds the same bits)
    BrowserStep,        // 2003 (cleaning) and 2004 (analysis): value is the percentage, text the Sid
    Text,               // 2005, 2006: value is the percentage
    SetEvent,           // 2100 started, 2101 completed, 2104 stopped: text is the set id
    SetProgress,        // 2102: text is the set id, percentage
    SetError,           // 2103: text is the set id, result the HRESULT
};

struct Notification
{
    std::uint32_t code = 0;
    NotificationKind kind = NotificationKind::Status;
    std::uint32_t value = 0;
    double percentage = 0.0;
    std::int32_t result = 0;
    // 2003: the step's cleaning method and browser bits; 2004 sends 0 in method and no browser.
    std::uint32_t method = 0;
    std::uint32_t browser = 0;
    // The text, the user's Sid or the report set id.
    std::wstring text;
};

enum class DecodeStatus
{
    Decoded,
    UnknownCode, // the code (in notification.code) is not one this system sends
    Malformed,   // too short for its code, a text longer than the payload, or bytes left over
};

// notification.code is set whenever the payload holds at least a code; may throw std::bad_alloc.
DecodeStatus DecodeNotification(const ByteBuffer& payload, Notification& notification);

// Who sends a status event (code 2000) and what it means.
struct StatusEvent
{
    const wchar_t* tool;
    const wchar_t* event;
};
std::optional<StatusEvent> DescribeStatusEvent(std::uint32_t value) noexcept;

} // namespace qs
