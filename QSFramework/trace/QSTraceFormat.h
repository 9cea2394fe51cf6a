#pragma once
// The pure side of the trace log: how a record looks, which records pass the filters, and where
// the file and its rolled-over copies live. Nothing here touches a file, the registry or a lock.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qs
{

// Levels this module writes at. Entry and exit records carry no level.
constexpr DWORD kTraceLevelFailure = 100000; // failures of the trace log itself
constexpr DWORD kTraceLevelDetail = 1000000; // the detailed call trace of the mailslot transport

constexpr wchar_t kTraceEnterText[] = L"*** ENTER ***";
constexpr wchar_t kTraceLeaveText[] = L"*** LEAVE ***";

constexpr wchar_t kTraceFileBaseName[] = L"Vantrel_TraceLog";
constexpr wchar_t kTraceFileExtension[] = L".txt";
constexpr wchar_t kTraceByteOrderMark = 0xFEFF;

// A record, line end included, never exceeds this many characters.
constexpr size_t kTraceRecordMaxChars = 1024;
// The width of the user, process and component columns, and of the source file column.
constexpr size_t kTraceNameColumnWidth = 16;
constexpr size_t kTraceSourceColumnWidth = 32;
// Roll-over never happens below this size, whatever the configured cap.
constexpr std::uint64_t kTraceMinRollOverBytes = 5ull * 1024 * 1024;

// Everything one record shows, in column order.
struct TraceRecordFields
{
    SYSTEMTIME localTime{};
    std::wstring_view computerName;
    std::wstring_view userName;
    std::wstring_view processName;
    std::wstring_view component;
    DWORD processId = 0;
    DWORD threadId = 0;
    std::wstring_view sourceFile; // full path; the record shows its base name
    int line = 0;
    bool withFunctionName = false;
    std::wstring_view functionName;
    std::wstring_view text;
};

// A fixed-width column: a shorter text is padded with spaces on the right, a longer one keeps its
// first width - 3 characters followed by "...".
std::wstring FitColumn(std::wstring_view text, size_t width);

// "03/07/2011" and "14:05:09.123" of a local time.
std::wstring FormatTraceDate(const SYSTEMTIME& time);
std::wstring FormatTraceTime(const SYSTEMTIME& time);

// One complete record ending in "\r\n", cut to kTraceRecordMaxChars with its line end kept.
std::wstring FormatTraceRecord(const TraceRecordFields& fields);

// A path without its directory (up to the last "\" or "/") and its extension (from the last ".").
std::wstring_view SourceBaseName(std::wstring_view path);

// "qs::CMailSlotTransport::Open" out of a compiler's full function signature such as
// "virtual HRESULT qs::CMailSlotTransport::Open(const wchar_t*)".
std::string_view QualifiedFunctionName(std::string_view signature);

std::wstring ToUpperText(std::wstring_view text);
// UTF-8 (source paths and function names as the compiler gives them) to UTF-16.
std::wstring WidenUtf8(std::string_view text);

// A record of `level` is written when it is at most the configured level.
constexpr bool TraceLevelEnabled(DWORD level, DWORD configuredLevel) noexcept { return level <= configuredLevel; }

// The module filter. Both lists come upper-cased. An empty module list lets every record through;
// otherwise a record passes when the list names its source file's base name or the process.
bool PassesModuleFilter(std::wstring_view moduleListUpper, std::wstring_view processNameUpper,
                        std::wstring_view sourcePath);

// The file size at which the trace file is rolled over: the configured MiB, never under 5 MiB.
constexpr std::uint64_t TraceRollOverCap(DWORD maxFileSizeMB) noexcept
{
    const std::uint64_t configured = std::uint64_t{maxFileSizeMB} * 1024 * 1024;
    return configured > kTraceMinRollOverBytes ? configured : kTraceMinRollOverBytes;
}
// Rolled over after the record that found the file at least this large.
constexpr bool TraceNeedsRollOver(std::uint64_t sizeBeforeRecord, DWORD maxFileSizeMB) noexcept
{
    return sizeBeforeRecord >= TraceRollOverCap(maxFileSizeMB);
}

// folder\Vantrel_TraceLog.txt
std::wstring TraceFilePath(std::wstring_view folder);
// folder\Vantrel_TraceLog_2011-03-07 140509 123.txt, from the file's last-write time (local).
std::wstring TraceRollOverPath(std::wstring_view folder, const SYSTEMTIME& lastWrite);

// True when folder\name is a fully qualified path: a drive letter with a root, or a UNC path.
bool IsFullyQualifiedFolder(std::wstring_view folder);
// The folders to create, outermost first, for a fully qualified folder: "C:\a\b" gives "C:\a" and
// "C:\a\b"; the drive root or the UNC share is never among them.
std::vector<std::wstring> FolderChain(std::wstring_view folder);

} // namespace qs
