#pragma once
// How a shredding run's results read: one line per file and a summary for people, one JSON object
// for programs.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/core/Json.h"
#include "tools/shredder/ShredResults.h"

namespace qsctl
{

// The system's text for hr without its closing full stop, to fit inside a line.
std::wstring BriefHResultText(HRESULT hr);

// The file is gone, overwritten first.
bool IsShredded(const qs::ShredEntry& entry) noexcept;

// What happened to the file, in words: "shredded"; "in use or read-only — left in place" for a
// file that could not be opened; that a link or one name of a file with several was left in
// place; the system's text when its attributes could not be read (it was not touched); and for a
// failed overwrite that the file was deleted all the same.
std::wstring ShredOutcomeText(const qs::ShredEntry& entry);

// Why the shredder will leave a file in place, for the warning before the question: for a link or
// a file with other names (what the shredder's link check says of it); empty for anything else.
std::wstring_view ShredRefusalText(HRESULT check) noexcept;

// "Z:\tmp\a.txt (4.0 KB): shredded"; a failure ends with its HRESULT in hex.
std::wstring FormatShredLine(const qs::ShredEntry& entry);

// "Shredded 3 files, 12.0 KB in total." or "Shredded 2 of 3 files, 8.0 KB in total; 1 failed."
std::wstring FormatShredSummary(const std::vector<qs::ShredEntry>& entries);

// A FILETIME as ISO 8601 in UTC: "2024-05-01T12:30:00Z", with the 100 ns fraction when it is not
// zero ("...:00.1234567Z"); nothing for 0 (unknown) and for times the system cannot convert.
std::optional<std::wstring> FileTimeToIso8601(std::uint64_t fileTime);

// {"count":n,"shredded":..,"failed":..,"bytes":..,"entries":[{"path":..,"size":n|null,
// "lastWrite":"...Z"|null,"outcome":{"hresult":"0x00000000","text":"shredded"}},...]}
JsonWriter ShredResultsJson(const std::vector<qs::ShredEntry>& entries);

} // namespace qsctl
