#include "console/core/ShredReport.h"

#include <cwchar>

#include "console/core/ErrorText.h"
#include "filesystem/LinkCheck.h"
#include "filesystem/VolumeRules.h"

namespace qsctl
{
namespace
{

std::wstring SizeText(std::uint64_t size)
{
    return size == qs::kUnknownSize ? L"size unknown" : qs::FormatSize(static_cast<double>(size));
}

std::wstring Plural(std::size_t count, const wchar_t* noun)
{
    return std::to_wstring(count) + L" " + noun + (count == 1 ? L"" : L"s");
}

// The files a run shredded and their bytes.
struct ShredTotals
{
    std::size_t shredded = 0;
    std::uint64_t bytes = 0;
};

ShredTotals CountShredded(const std::vector<qs::ShredEntry>& entries)
{
    ShredTotals totals;
    for (const qs::ShredEntry& entry : entries)
    {
        if (IsShredded(entry))
        {
            ++totals.shredded;
            totals.bytes += entry.size;
        }
    }
    return totals;
}

} // namespace

std::wstring BriefHResultText(HRESULT hr)
{
    std::wstring text = DescribeHResult(hr);
    while (!text.empty() && (text.back() == L'.' || text.back() == L' '))
        text.pop_back();
    return text;
}

bool IsShredded(const qs::ShredEntry& entry) noexcept { return entry.outcome == S_OK; }

std::wstring ShredOutcomeText(const qs::ShredEntry& entry)
{
    if (IsShredded(entry))
        return L"shredded";
    // The attributes could not be read, so the file was left alone.
    if (entry.size == qs::kUnknownSize)
        return BriefHResultText(entry.outcome);
    // The file could not be opened exclusively for writing.
    if (entry.outcome == E_FAIL)
        return L"in use or read-only \u2014 left in place";
    if (const std::wstring_view refusal = ShredRefusalText(entry.outcome); !refusal.empty())
        return std::wstring(refusal) + L" \u2014 left in place";
    // Opened with delete-on-close, so closing it deleted the partly overwritten file.
    return L"overwrite failed (" + BriefHResultText(entry.outcome) + L"); the file was deleted all the same";
}

std::wstring_view ShredRefusalText(HRESULT check) noexcept
{
    if (check == qs::kErrorPathIsLink)
        return L"a link: shredding it would destroy the file it points to";
    if (check == qs::kErrorFileHasOtherNames)
        return L"one of several names of the file (hard links): shredding it would destroy the others' content";
    return {};
}

std::wstring FormatShredLine(const qs::ShredEntry& entry)
{
    std::wstring line = entry.path + L" (" + SizeText(entry.size) + L"): " + ShredOutcomeText(entry);
    if (!IsShredded(entry))
        line += L" (" + FormatHResult(entry.outcome) + L")";
    return line;
}

std::wstring FormatShredSummary(const std::vector<qs::ShredEntry>& entries)
{
    const auto [shredded, bytes] = CountShredded(entries);
    const std::size_t failed = entries.size() - shredded;
    std::wstring summary = L"Shredded ";
    summary +=
        failed == 0 ? Plural(shredded, L"file") : std::to_wstring(shredded) + L" of " + Plural(entries.size(), L"file");
    summary += L", " + qs::FormatSize(static_cast<double>(bytes)) + L" in total";
    if (failed > 0)
        summary += L"; " + std::to_wstring(failed) + L" failed";
    return summary + L".";
}

std::optional<std::wstring> FileTimeToIso8601(std::uint64_t fileTime)
{
    if (fileTime == 0)
        return std::nullopt;
    FILETIME time{static_cast<DWORD>(fileTime), static_cast<DWORD>(fileTime >> 32)};
    SYSTEMTIME utc{};
    if (!::FileTimeToSystemTime(&time, &utc))
        return std::nullopt;
    wchar_t text[40];
    int length = std::swprintf(text, 40, L"%04u-%02u-%02uT%02u:%02u:%02u", utc.wYear, utc.wMonth, utc.wDay, utc.wHour,
                               utc.wMinute, utc.wSecond);
    if (const auto fraction = static_cast<unsigned>(fileTime % 10000000); fraction != 0 && length > 0)
        length += std::swprintf(text + length, 40 - length, L".%07u", fraction);
    if (length <= 0)
        return std::nullopt;
    return std::wstring(text, static_cast<std::size_t>(length)) + L"Z";
}

JsonWriter ShredResultsJson(const std::vector<qs::ShredEntry>& entries)
{
    JsonWriter json;
    json.BeginObject().UnsignedField(L"count", entries.size()).Key(L"entries").BeginArray();
    for (const qs::ShredEntry& entry : entries)
    {
        json.BeginObject().StringField(L"path", entry.path).Key(L"size");
        entry.size == qs::kUnknownSize ? json.Null() : json.Unsigned(entry.size);
        json.Key(L"lastWrite");
        const std::optional<std::wstring> lastWrite = FileTimeToIso8601(entry.lastWrite);
        lastWrite ? json.String(*lastWrite) : json.Null();
        json.Key(L"outcome").BeginObject().StringField(L"hresult", FormatHResult(entry.outcome));
        json.StringField(L"text", ShredOutcomeText(entry)).EndObject().EndObject();
    }
    const auto [shredded, bytes] = CountShredded(entries);
    json.EndArray().UnsignedField(L"shredded", shredded).UnsignedField(L"failed", entries.size() - shredded);
    json.UnsignedField(L"bytes", bytes).EndObject();
    return json;
}

} // namespace qsctl
