#pragma once
// The journal entries the tools write: each occasion's kind and event id. The module's message
// table holds one message per event id, so the journal shows an entry as its own text.
#include <windows.h>

namespace qs
{

struct JournalEvent
{
    LONG kind;
    LONG eventId;
};

// Kinds: 1 a pass ended as asked, 2 a failure, 8 a pass started or a report.
inline constexpr JournalEvent kDuplicateScanStarted{8, 0x400000C0};
inline constexpr JournalEvent kDuplicateScanCompleted{8, 0x400000C1};
inline constexpr JournalEvent kDuplicateScanEnded{8, 0x400000C2};
inline constexpr JournalEvent kDuplicateDeletionStarted{8, 0x400000C3};
inline constexpr JournalEvent kDuplicateDeletionFinished{1, 0x400000C4};
inline constexpr JournalEvent kTracesPassStarted{8, 0x400000C5};
inline constexpr JournalEvent kTracesPassStopped{1, 0x400000C6};
inline constexpr JournalEvent kTracesPassCompleted{1, 0x400000C7};
// A browser cleaner operation failed, temp files were not all deleted, or a drive's free space
// could not be read.
inline constexpr JournalEvent kOperationFailed{2, 0x400000C8};
// A duplicate deletion was refused because one is already running.
inline constexpr JournalEvent kDuplicateDeletionRefused{2, 0x400000C9};
inline constexpr JournalEvent kFreeSpaceAnalysisReport{8, 0x400000CA};
inline constexpr JournalEvent kFreeSpaceReclaimReport{8, 0x400000CB};

} // namespace qs
