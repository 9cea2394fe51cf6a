#pragma once
// Writes one entry to the suite's activity journal. Each call creates its own instance of the
// journal component and releases it before returning. The result is for tests and traces: a
// journal that is missing or fails never changes what its caller does, so callers ignore it.
// The calling thread must have initialised COM.
#include <windows.h>

#include "QSFramework/journal/JournalEvents.h"

namespace qs
{

// message may be null; the journal then receives a null string.
HRESULT LogActivity(LONG kind, LONG eventId, const wchar_t* message) noexcept;

inline HRESULT LogActivity(const JournalEvent& event, const wchar_t* message) noexcept
{
    return LogActivity(event.kind, event.eventId, message);
}

} // namespace qs
