// How qsctl shred words a run's results: lines and summary for people, JSON for programs.
#include <gtest/gtest.h>

#include <vector>

#include "console/core/ShredReport.h"
#include "filesystem/LinkCheck.h"

namespace
{

// 1970-01-01T00:00:00Z as a FILETIME.
constexpr std::uint64_t kUnixEpoch = 116444736000000000ull;

qs::ShredEntry Entry(std::wstring path, std::uint64_t size, HRESULT outcome, std::uint64_t lastWrite = kUnixEpoch)
{
    qs::ShredEntry entry;
    entry.path = std::move(path);
    entry.size = size;
    entry.outcome = outcome;
    entry.lastWrite = size == qs::kUnknownSize ? 0 : lastWrite;
    return entry;
}

TEST(ShredReport, OneLinePerFileSaysWhatHappened)
{
    const struct
    {
        const char* name;
        qs::ShredEntry entry;
        std::wstring line;
    } cases[] = {
        {"shredded", Entry(L"C:\\a.txt", 4096, S_OK), L"C:\\a.txt (4.0 KB): shredded"},
        {"empty file", Entry(L"C:\\empty", 0, S_OK), L"C:\\empty (0.0 KB): shredded"},
        {"large file", Entry(L"C:\\big.bin", 3ull << 30, S_OK), L"C:\\big.bin (3.0 GB): shredded"},
        {"missing: the attributes could not be read", Entry(L"C:\\gone.txt", qs::kUnknownSize, 0x80070002),
         L"C:\\gone.txt (size unknown): File not found (0x80070002)"},
        {"locked or read-only: could not be opened", Entry(L"C:\\locked.txt", 10, E_FAIL),
         L"C:\\locked.txt (0.0 KB): in use or read-only \u2014 left in place (0x80004005)"},
        {"a link: refused", Entry(L"C:\\link.txt", 10, qs::kErrorPathIsLink),
         L"C:\\link.txt (0.0 KB): a link: shredding it would destroy the file it points to \u2014 left in place "
         L"(0x800702A9)"},
        {"one of several names: refused", Entry(L"C:\\name2.txt", 10, qs::kErrorFileHasOtherNames),
         L"C:\\name2.txt (0.0 KB): one of several names of the file (hard links): shredding it would destroy the "
         L"others' content \u2014 left in place (0x80070476)"},
        {"overwrite failed: deleted all the same", Entry(L"C:\\half.txt", 2048, 0x80070070),
         L"C:\\half.txt (2.0 KB): overwrite failed (Disk full); the file was deleted all the same (0x80070070)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qsctl::FormatShredLine(c.entry), c.line);
    }
}

TEST(ShredReport, SummaryCountsFilesAndTheBytesShredded)
{
    const struct
    {
        const char* name;
        std::vector<qs::ShredEntry> entries;
        std::wstring summary;
    } cases[] = {
        {"one file", {Entry(L"a", 1024, S_OK)}, L"Shredded 1 file, 1.0 KB in total."},
        {"all shredded", {Entry(L"a", 1024, S_OK), Entry(L"b", 1024, S_OK)}, L"Shredded 2 files, 2.0 KB in total."},
        {"failures are counted, their bytes are not",
         {Entry(L"a", 2048, S_OK), Entry(L"b", 4096, E_FAIL), Entry(L"c", qs::kUnknownSize, 0x80070002)},
         L"Shredded 1 of 3 files, 2.0 KB in total; 2 failed."},
        {"nothing shredded",
         {Entry(L"c", qs::kUnknownSize, 0x80070002)},
         L"Shredded 0 of 1 file, 0.0 KB in total; 1 failed."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qsctl::FormatShredSummary(c.entries), c.summary);
    }
}

TEST(ShredReport, LastWriteTimesAreIso8601InUtc)
{
    const struct
    {
        std::uint64_t fileTime;
        std::optional<std::wstring> text;
    } cases[] = {
        {kUnixEpoch, L"1970-01-01T00:00:00Z"},
        {kUnixEpoch + 1, L"1970-01-01T00:00:00.0000001Z"},
        {kUnixEpoch + 86400ull * 10000000 * 366 + 5000000, L"1971-01-02T00:00:00.5000000Z"},
        {0, std::nullopt},     // unknown
        {~0ull, std::nullopt}, // beyond what the system converts
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fileTime);
        EXPECT_EQ(qsctl::FileTimeToIso8601(c.fileTime), c.text);
    }
}

TEST(ShredReport, JsonHoldsEveryEntryWithUnknownSizeAndTimeAsNull)
{
    const std::vector<qs::ShredEntry> entries = {
        Entry(L"C:\\a \"1\".txt", 4096, S_OK),
        Entry(L"C:\\gone.txt", qs::kUnknownSize, 0x80070002),
        Entry(L"C:\\locked.txt", 10, E_FAIL, kUnixEpoch + 1),
    };
    EXPECT_EQ(qsctl::ShredResultsJson(entries).Text(),
              L"{\"count\":3,\"entries\":["
              L"{\"path\":\"C:\\\\a \\\"1\\\".txt\",\"size\":4096,\"lastWrite\":\"1970-01-01T00:00:00Z\","
              L"\"outcome\":{\"hresult\":\"0x00000000\",\"text\":\"shredded\"}},"
              L"{\"path\":\"C:\\\\gone.txt\",\"size\":null,\"lastWrite\":null,"
              L"\"outcome\":{\"hresult\":\"0x80070002\",\"text\":\"File not found\"}},"
              L"{\"path\":\"C:\\\\locked.txt\",\"size\":10,\"lastWrite\":\"1970-01-01T00:00:00.0000001Z\","
              L"\"outcome\":{\"hresult\":\"0x80004005\",\"text\":\"in use or read-only \u2014 left in place\"}}"
              L"],\"shredded\":1,\"failed\":2,\"bytes\":4096}");
}

TEST(ShredReport, JsonOfNoEntries)
{
    EXPECT_EQ(qsctl::ShredResultsJson({}).Text(),
              L"{\"count\":0,\"entries\":[],\"shredded\":0,\"failed\":0,\"bytes\":0}");
}

} // namespace
