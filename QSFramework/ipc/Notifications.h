#pragma once
// The payloads tools and report jobs send to their subscribers (the transport puts its message
// number in front). All numbers are 32-bit little-endian, texts UTF-16 little-endian without a
// terminator; each builder may throw std::bad_alloc.
#include <cstdint>
#include <string_view>

#include "QSFramework/ipc/ByteBuffer.h"

namespace qs
{

// Notification codes.
constexpr std::uint32_t kCodeStatus = 2000;             // status event, value from the table of events
constexpr std::uint32_t kCodeDuplicateProgress = 2001;  // text, then the percentage as a double
constexpr std::uint32_t kCodeDuplicateError = 2002;     // status, value the HRESULT that ended the run
constexpr std::uint32_t kCodeBrowserCleanStep = 2003;   // browser cleaner: one cleaning step done
constexpr std::uint32_t kCodeBrowserAnalyzeStep = 2004; // browser cleaner: one analysis step done
constexpr std::uint32_t kCodeTempRecycleProgress = 2005;
constexpr std::uint32_t kCodeShredderProgress = 2006;
constexpr std::uint32_t kCodeSetStarted = 2100;
constexpr std::uint32_t kCodeSetCompleted = 2101;
constexpr std::uint32_t kCodeSetProgress = 2102;
constexpr std::uint32_t kCodeSetError = 2103;
constexpr std::uint32_t kCodeSetStopped = 2104;

// The events a status notification (code 2000) carries as its value.
enum StatusEventValue : std::uint32_t
{
    kEventDuplicateRunStarts = 1,
    kEventDuplicateScanStopped = 2,
    kEventDuplicateScanFinished = 3,
    kEventBrowserCleaningStarts = 4,
    kEventBrowserCleaningStopped = 5,
    kEventBrowserCleaningFinished = 6,
    kEventBrowserAnalysisStarts = 7,
    kEventBrowserAnalysisStopped = 8,
    kEventBrowserAnalysisFinished = 9,
    kEventTempRecycleRunStarts = 10,
    kEventTempRecycleRunStopped = 11,
    kEventTempRecycleRunFinished = 12,
    kEventShreddingStarts = 13,
    kEventShreddingStopped = 14,
    kEventShreddingFinished = 15,
};

// code, value: 8 bytes.
ByteBuffer MakeStatusPayload(std::uint32_t code, std::uint32_t value);
// code, value, n, n code units: 12 + 2n bytes.
ByteBuffer MakeTextPayload(std::uint32_t code, std::uint32_t value, std::wstring_view text);
// code, n, n code units, percentage as a double: 16 + 2n bytes.
ByteBuffer MakeTextWithPercentagePayload(std::uint32_t code, std::wstring_view text, double percentage);

// Browser cleaner, analysis step (2004): code, percentage, result, 0, n, n code units of the Sid.
ByteBuffer MakeBrowserAnalyzeStepPayload(std::uint32_t percentage, std::int32_t result, std::wstring_view sid);
// Browser cleaner, cleaning step (2003): code, percentage, result, method, browser, n, the Sid.
ByteBuffer MakeBrowserCleanStepPayload(std::uint32_t percentage, std::int32_t result, std::uint32_t method,
                                       std::uint32_t browser, std::wstring_view sid);

// Report sets: 2100, 2101, 2104 carry code, n, the set id (8 + 2n bytes).
ByteBuffer MakeSetPayload(std::uint32_t code, std::wstring_view setId);
// 2102: code, n, the set id, the progress percent as a double (16 + 2n bytes).
ByteBuffer MakeSetProgressPayload(std::wstring_view setId, double percent);
// 2103: code, n, the set id, the HRESULT (12 + 2n bytes).
ByteBuffer MakeSetErrorPayload(std::wstring_view setId, std::int32_t hr);

} // namespace qs
