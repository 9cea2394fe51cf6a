#include <gtest/gtest.h>

#include <cstring>

#include "tools/shredder/ShredResults.h"

namespace
{

using Paths = std::vector<std::wstring>;

TEST(ShredList, SplitsAtSeparatorsAndSkipsEmptyItems)
{
    const struct
    {
        const wchar_t* list;
        Paths paths;
    } cases[] = {
        {L"|C:\\a.txt||C:\\b.txt|", {L"C:\\a.txt", L"C:\\b.txt"}},
        {L"C:\\only", {L"C:\\only"}},
        {L"|||", {}},
        {L"", {}},
        {nullptr, {}},
        {L" C:\\spaced | ", {L" C:\\spaced ", L" "}}, // taken as they stand
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(testing::Message() << "list " << (row.list ? row.list : L"(null)"));
        EXPECT_EQ(qs::ParseShredList(row.list), row.paths);
    }
}

TEST(ShredList, EndsAtTheFirstNul)
{
    const wchar_t list[] = L"C:\\a|C:\\b\0|C:\\c";
    EXPECT_EQ(qs::ParseShredList(list), (Paths{L"C:\\a", L"C:\\b"}));
}

TEST(ShredResults, EncodesEachEntryByteForByte)
{
    const qs::ShredEntry entry{L"C:\\ab", 0x0102030405060708ull, 2500, static_cast<HRESULT>(0x80070002)};
    const qs::ByteBuffer blob = qs::EncodeShredResults({entry});
    const std::uint8_t expected[] = {
        1,    0,    0,    0,                             // count
        5,    0,    0,    0,                             // path length in code units
        'C',  0,    ':',  0,    '\\', 0, 'a', 0, 'b', 0, // path
        8,    7,    6,    5,    4,    3, 2,   1,         // last write
        0xC4, 0x09, 0,    0,    0,    0, 0,   0,         // size 2500
        0x02, 0x00, 0x07, 0x80,                          // outcome
    };
    ASSERT_EQ(blob.size(), sizeof(expected));
    EXPECT_EQ(std::memcmp(blob.data(), expected, sizeof(expected)), 0);
}

TEST(ShredResults, EmptyRunIsJustACount) { EXPECT_EQ(qs::EncodeShredResults({}), (qs::ByteBuffer{0, 0, 0, 0})); }

TEST(ShredResults, DecodesWhatItEncodesAndRejectsCutBlobs)
{
    const std::vector<qs::ShredEntry> entries = {
        {L"C:\\first", 11, 22, S_OK},
        {L"D:\\missing", 0, qs::kUnknownSize, static_cast<HRESULT>(0x80070002)},
    };
    qs::ByteBuffer blob = qs::EncodeShredResults(entries);
    const auto decoded = qs::DecodeShredResults(blob.data(), blob.size());
    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(decoded->size(), 2u);
    EXPECT_EQ((*decoded)[1].path, L"D:\\missing");
    EXPECT_EQ((*decoded)[1].size, qs::kUnknownSize);
    EXPECT_EQ((*decoded)[1].outcome, static_cast<HRESULT>(0x80070002));
    EXPECT_EQ((*decoded)[0].lastWrite, 11u);

    // The padding byte of the BSTR transport is not part of the blob and does no harm.
    blob.push_back(0);
    EXPECT_TRUE(qs::DecodeShredResults(blob.data(), blob.size()).has_value());
    for (size_t cut : {size_t{0}, size_t{3}, size_t{10}, blob.size() - 2})
    {
        SCOPED_TRACE(testing::Message() << "cut to " << cut);
        EXPECT_FALSE(qs::DecodeShredResults(blob.data(), cut).has_value());
    }
}

TEST(ShredProgress, IsTheShareDoneTruncated)
{
    const struct
    {
        size_t i, n;
        std::uint32_t percent;
    } cases[] = {{1, 3, 33}, {2, 3, 66}, {3, 3, 100}, {1, 2, 50}, {2, 2, 100}, {1, 7, 14}, {0, 0, 0}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(testing::Message() << row.i << " of " << row.n);
        EXPECT_EQ(qs::ProgressPercent(row.i, row.n), row.percent);
    }
}

} // namespace
