// The secure overwrite on real files in the test prefix. The sparse and compressed forms of a file
// are not available here, so those tests add the attribute and answer the allocated-range queries
// through the watched system calls; every read and write still goes to the real file.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "FileSystemTestSupport.h"
#include "QSFramework/com/Handles.h"
#include "RecordingFileSystem.h"
#include "filesystem/SecureOverwrite.h"
#include "filesystem/VolumeHelpers.h"

namespace
{

using qs::test::AllocatedRange;
using qs::test::FileExists;
using qs::test::ReadBytes;
using qs::test::RecordingFileSystem;
using qs::test::TempFolder;
using qs::test::WriteBytes;

// The pattern draw the tests fix: 0x15A modulo 256.
constexpr unsigned kPatternDraw = 0x15A;
constexpr BYTE kPattern = 0x5A;

std::string WriteEvent(DWORD size, BYTE value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "write %lu x%02X", static_cast<unsigned long>(size), value);
    return text;
}

// The events of a plain overwrite whose passes each write the given sizes from offset 0.
std::vector<std::string> PlainOverwriteEvents(const std::vector<DWORD>& writesPerPass)
{
    std::vector<std::string> events;
    for (const BYTE value : {BYTE{0x63}, BYTE{0x9C}, kPattern})
    {
        events.push_back("move 0");
        for (const DWORD size : writesPerPass)
            events.push_back(WriteEvent(size, value));
    }
    events.push_back("flush");
    return events;
}

std::vector<BYTE> Filled(size_t size, BYTE value) { return std::vector<BYTE>(size, value); }

std::vector<BYTE> Counting(size_t size)
{
    std::vector<BYTE> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<BYTE>(i * 7 + 3);
    return bytes;
}

std::vector<std::string> EventsStartingWith(const std::vector<std::string>& events, const std::string& prefix)
{
    std::vector<std::string> matching;
    for (const std::string& event : events)
    {
        if (event.rfind(prefix, 0) == 0)
            matching.push_back(event);
    }
    return matching;
}

// A file opened as the tests' own handle: shared with nobody, not deleted when closed, so the
// content after an overwrite can be read back.
qs::UniqueFile OpenForOverwrite(const std::wstring& path)
{
    return qs::UniqueFile(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
}

class SecureOverwrite : public testing::Test
{
protected:
    TempFolder m_folder;
    RecordingFileSystem m_io;
};

TEST_F(SecureOverwrite, ShredFileWritesEachPassInWholeBlocksThenTheRestAndDeletesTheFile)
{
    struct Case
    {
        size_t size;
        std::vector<DWORD> writesPerPass;
    };
    const Case cases[] = {
        {2500, {1024, 1024, 452}},     {0, {}}, {1, {1}}, {1023, {1023}}, {1024, {1024}}, {3072, {1024, 1024, 1024}},
        {3073, {1024, 1024, 1024, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "file of " << c.size << " bytes");
        RecordingFileSystem io;
        io.randomDraws = {kPatternDraw};
        const std::wstring path = WriteBytes(m_folder, L"plain.bin", Filled(c.size, 0x11));

        EXPECT_EQ(qs::ShredFile(path.c_str(), io, io), S_OK);

        EXPECT_EQ(io.events, PlainOverwriteEvents(c.writesPerPass));
        EXPECT_FALSE(FileExists(path));
    }
}

TEST_F(SecureOverwrite, ThirdPassLeavesOneRandomByteThroughoutTheFile)
{
    const std::wstring path = WriteBytes(m_folder, L"random.bin", Counting(2500));
    {
        const qs::UniqueFile file = OpenForOverwrite(path);
        ASSERT_TRUE(file);
        ASSERT_EQ(qs::OverwriteFile(path.c_str(), file.Get(), m_io, m_io), S_OK);
    }
    ASSERT_EQ(m_io.drawn.size(), 1u);
    const BYTE pattern = static_cast<BYTE>(m_io.drawn[0] % 256);
    EXPECT_EQ(ReadBytes(path), Filled(2500, pattern));
    EXPECT_EQ(EventsStartingWith(m_io.events, "write").back(), WriteEvent(452, pattern));
}

TEST_F(SecureOverwrite, FilesThatCannotBeOpenedExclusivelyStay)
{
    enum class Obstacle
    {
        HeldOpenWithoutSharing,
        ReadOnly,
        Missing,
    };
    struct Case
    {
        const char* name;
        Obstacle obstacle;
    };
    const Case cases[] = {
        {"held open without sharing", Obstacle::HeldOpenWithoutSharing},
        {"read-only", Obstacle::ReadOnly},
        {"missing", Obstacle::Missing},
    };
    const std::vector<BYTE> content = Counting(100);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring path = m_folder / L"kept.bin";
        qs::UniqueFile holder;
        if (c.obstacle != Obstacle::Missing)
            WriteBytes(m_folder, L"kept.bin", content);
        if (c.obstacle == Obstacle::HeldOpenWithoutSharing)
        {
            holder = OpenForOverwrite(path);
            ASSERT_TRUE(holder);
        }
        if (c.obstacle == Obstacle::ReadOnly)
        {
            ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
        }

        RecordingFileSystem io;
        EXPECT_EQ(qs::ShredFile(path.c_str(), io, io), E_FAIL);
        EXPECT_EQ(qs::ShredFileIfPresent(path.c_str(), io, io), S_OK);

        EXPECT_TRUE(io.events.empty());
        holder.Reset();
        if (c.obstacle == Obstacle::Missing)
        {
            EXPECT_FALSE(FileExists(path));
            continue;
        }
        EXPECT_EQ(ReadBytes(path), content);
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(path.c_str());
    }
}

TEST_F(SecureOverwrite, ShredFileIfPresentShredsAndReportsOnlyAccessOrSharingErrors)
{
    struct Case
    {
        const char* name;
        DWORD errorBefore;     // what the calling thread carried in
        DWORD errorAfterFlush; // what the last successful call left behind
        HRESULT expected;
    };
    const Case cases[] = {
        {"no error", ERROR_SUCCESS, ERROR_SUCCESS, S_OK},
        {"access denied left behind", ERROR_SUCCESS, ERROR_ACCESS_DENIED, HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
        {"sharing violation left behind", ERROR_SUCCESS, ERROR_SHARING_VIOLATION,
         HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION)},
        {"another error left behind", ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, S_OK},
        {"the caller's old access denied", ERROR_ACCESS_DENIED, ERROR_SUCCESS, S_OK},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingFileSystem io;
        io.randomDraws = {kPatternDraw};
        io.lastErrorAfterFlush = c.errorAfterFlush;
        const std::wstring path = WriteBytes(m_folder, L"present.bin", Filled(2500, 0x11));
        ::SetLastError(c.errorBefore);

        EXPECT_EQ(qs::ShredFileIfPresent(path.c_str(), io, io), c.expected);

        EXPECT_EQ(io.events, PlainOverwriteEvents({1024, 1024, 452}));
        EXPECT_FALSE(FileExists(path));
    }
}

TEST_F(SecureOverwrite, AFailedOverwriteIsReportedAndTheFileIsDeletedAnyway)
{
    struct Case
    {
        const char* name;
        int failingWrite;
        DWORD error; // the write fails with it; ERROR_SUCCESS: it reports writtenBytes instead
        DWORD writtenBytes;
        HRESULT expected;
    };
    const Case cases[] = {
        {"second write fails", 2, ERROR_DISK_FULL, 0, HRESULT_FROM_WIN32(ERROR_DISK_FULL)},
        {"first write reports nothing written", 1, ERROR_SUCCESS, 0, E_FAIL},
        {"last write of the pass comes up short", 3, ERROR_SUCCESS, 400, E_FAIL},
        {"a write of the second pass fails", 5, ERROR_WRITE_FAULT, 0, HRESULT_FROM_WIN32(ERROR_WRITE_FAULT)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const bool ifPresent : {false, true})
        {
            SCOPED_TRACE(ifPresent ? "ShredFileIfPresent" : "ShredFile");
            RecordingFileSystem io;
            io.afterWrite = [&c](int write, DWORD& written) -> BOOL {
                if (write != c.failingWrite)
                    return TRUE;
                if (c.error != ERROR_SUCCESS)
                {
                    ::SetLastError(c.error);
                    return FALSE;
                }
                written = c.writtenBytes;
                return TRUE;
            };
            const std::wstring path = WriteBytes(m_folder, L"failing.bin", Filled(2500, 0x11));

            const HRESULT result =
                ifPresent ? qs::ShredFileIfPresent(path.c_str(), io, io) : qs::ShredFile(path.c_str(), io, io);

            EXPECT_EQ(result, ifPresent ? S_OK : c.expected);
            EXPECT_EQ(EventsStartingWith(io.events, "write").size(), static_cast<size_t>(c.failingWrite));
            EXPECT_TRUE(EventsStartingWith(io.events, "flush").empty());
            EXPECT_FALSE(FileExists(path));
        }
    }
}

TEST_F(SecureOverwrite, OverwriteFileRefusesAnUnusableHandleOrPath)
{
    const std::wstring path = WriteBytes(m_folder, L"target.bin", Filled(10, 0x11));
    const qs::UniqueFile file = OpenForOverwrite(path);
    ASSERT_TRUE(file);
    const std::wstring missing = m_folder / L"missing.bin";
    struct Case
    {
        const char* name;
        const wchar_t* path;
        HANDLE handle;
        HRESULT expected;
    };
    const Case cases[] = {
        {"invalid handle", path.c_str(), INVALID_HANDLE_VALUE, E_FAIL},
        {"null handle", path.c_str(), nullptr, E_FAIL},
        {"attributes of a missing path", missing.c_str(), file.Get(), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingFileSystem io;
        EXPECT_EQ(qs::OverwriteFile(c.path, c.handle, io, io), c.expected);
        EXPECT_TRUE(io.events.empty());
    }
}

// A sparse file of 64 KiB: only its allocated ranges are overwritten.
TEST_F(SecureOverwrite, SparseFilesAreOverwrittenOnlyInTheirAllocatedRanges)
{
    constexpr ULONGLONG kSize = 65536;
    std::vector<AllocatedRange> twelve;
    for (ULONGLONG i = 0; i < 12; ++i)
        twelve.push_back({i * 5000 + 100, 1500});
    std::vector<AllocatedRange> tenToTheEnd;
    for (ULONGLONG i = 0; i < 9; ++i)
        tenToTheEnd.push_back({i * 6000, 1000});
    tenToTheEnd.push_back({60536, 5000});

    struct Case
    {
        const char* name;
        std::vector<AllocatedRange> ranges;
        std::vector<std::string> queriesPerPass;
        size_t writesPerPass;
    };
    const Case cases[] = {
        {"one range in the middle", {{30000, 2000}}, {"query 0+65536"}, 2},
        {"twelve ranges, more data twice",
         twelve,
         {"query 0+65536", "query 21600+43936", "query 46600+18936", "query 56600+8936"},
         24},
        {"more data, then a range reaching the end", tenToTheEnd, {"query 0+65536", "query 25000+40536"}, 14},
        {"nothing allocated", {}, {"query 0+65536"}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingFileSystem io;
        io.extraAttributes = FILE_ATTRIBUTE_SPARSE_FILE;
        io.allocated = c.ranges;
        io.randomDraws = {kPatternDraw};
        const std::wstring path = WriteBytes(m_folder, L"sparse.bin", Filled(kSize, 0x11));
        {
            const qs::UniqueFile file = OpenForOverwrite(path);
            ASSERT_TRUE(file);
            EXPECT_EQ(qs::OverwriteFile(path.c_str(), file.Get(), io, io), S_OK);
        }

        std::vector<std::string> queries;
        for (int pass = 0; pass < 3; ++pass)
            queries.insert(queries.end(), c.queriesPerPass.begin(), c.queriesPerPass.end());
        EXPECT_EQ(EventsStartingWith(io.events, "query"), queries);
        EXPECT_EQ(EventsStartingWith(io.events, "write").size(), 3 * c.writesPerPass);
        EXPECT_EQ(io.events.back(), "flush");
        std::vector<BYTE> expected = Filled(kSize, 0x11);
        for (const AllocatedRange& range : c.ranges)
            std::fill_n(expected.begin() + range.offset, range.length, kPattern);
        EXPECT_EQ(ReadBytes(path), expected);
    }
}

TEST_F(SecureOverwrite, EachPassOverARangeWritesItsByteInBlocks)
{
    m_io.extraAttributes = FILE_ATTRIBUTE_SPARSE_FILE;
    m_io.allocated = std::vector<AllocatedRange>{{30000, 2000}};
    m_io.randomDraws = {kPatternDraw};
    const std::wstring path = WriteBytes(m_folder, L"sparse.bin", Filled(65536, 0x11));

    EXPECT_EQ(qs::ShredFile(path.c_str(), m_io, m_io), S_OK);

    const std::vector<std::string> expected = {
        "query 0+65536", "move 30000", WriteEvent(1024, 0x63),     WriteEvent(976, 0x63),
        "query 0+65536", "move 30000", WriteEvent(1024, 0x9C),     WriteEvent(976, 0x9C),
        "query 0+65536", "move 30000", WriteEvent(1024, kPattern), WriteEvent(976, kPattern),
        "flush",
    };
    EXPECT_EQ(m_io.events, expected);
    EXPECT_FALSE(FileExists(path));
}

// What the test prefix's file system answers: the query is not supported.
TEST_F(SecureOverwrite, AFailingRangeQueryEndsTheOverwriteWithItsError)
{
    m_io.extraAttributes = FILE_ATTRIBUTE_SPARSE_FILE;
    m_io.queryError = ERROR_NOT_SUPPORTED;
    const std::wstring path = WriteBytes(m_folder, L"sparse.bin", Filled(4096, 0x11));
    {
        const qs::UniqueFile file = OpenForOverwrite(path);
        ASSERT_TRUE(file);
        EXPECT_EQ(qs::OverwriteFile(path.c_str(), file.Get(), m_io, m_io), HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED));
    }
    EXPECT_EQ(m_io.events, std::vector<std::string>{"query 0+4096"});
    EXPECT_EQ(ReadBytes(path), Filled(4096, 0x11));

    EXPECT_EQ(qs::ShredFile(path.c_str(), m_io, m_io), HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED));
    EXPECT_FALSE(FileExists(path));
}

class CompressedOverwrite : public SecureOverwrite
{
protected:
    void SetUp() override
    {
        m_io.extraAttributes = FILE_ATTRIBUTE_COMPRESSED;
        // The pattern draw, then one addend per pass: 0x10 + 0x20 + 0x07 in all.
        m_io.randomDraws = {kPatternDraw, 0x110, 0x220, 0x307};
    }

    std::string VolumeEvent(const std::wstring& path) const
    {
        return "volume \\\\.\\" + std::string(1, static_cast<char>(path[0])) + ":";
    }
};

TEST_F(CompressedOverwrite, EachPassReadsBackEveryBlockAndRewritesItAltered)
{
    const std::wstring probe = WriteBytes(m_folder, L"probe.bin", {});
    DWORD clusterSize = 0;
    ASSERT_EQ(qs::GetClusterSize(probe.c_str(), clusterSize), S_OK);
    ASSERT_GT(clusterSize, 0u);
    const DWORD block = 16 * clusterSize;
    const std::vector<BYTE> original = Counting(2 * block + 100);
    const std::wstring path = WriteBytes(m_folder, L"compressed.bin", original);
    {
        const qs::UniqueFile file = OpenForOverwrite(path);
        ASSERT_TRUE(file);
        EXPECT_EQ(qs::OverwriteFile(path.c_str(), file.Get(), m_io, m_io), S_OK);
    }

    std::vector<std::string> expected = {VolumeEvent(path)};
    for (int pass = 0; pass < 3; ++pass)
    {
        for (const DWORD offset : {DWORD{0}, block, 2 * block})
        {
            const DWORD size = offset < 2 * block ? block : 100;
            expected.push_back("move " + std::to_string(offset));
            expected.push_back("read " + std::to_string(size));
            expected.push_back("move " + std::to_string(offset));
            expected.push_back("write " + std::to_string(size) + " mixed");
        }
    }
    expected.push_back("flush");
    EXPECT_EQ(m_io.events, expected);

    const std::vector<BYTE> rewritten = ReadBytes(path);
    ASSERT_EQ(rewritten.size(), original.size());
    size_t unchanged = 0;
    size_t wrong = 0;
    for (size_t i = 0; i < original.size(); ++i)
    {
        unchanged += rewritten[i] == original[i];
        wrong += rewritten[i] != static_cast<BYTE>(original[i] + 0x37);
    }
    EXPECT_EQ(unchanged, 0u);
    EXPECT_EQ(wrong, 0u);
}

TEST_F(CompressedOverwrite, AnEmptyCompressedFileIsNotWritten)
{
    const std::wstring path = WriteBytes(m_folder, L"empty.bin", {});

    EXPECT_EQ(qs::ShredFile(path.c_str(), m_io, m_io), S_OK);

    EXPECT_EQ(m_io.events, (std::vector<std::string>{VolumeEvent(path), "flush"}));
    EXPECT_FALSE(FileExists(path));
}

TEST_F(CompressedOverwrite, NothingIsWrittenWithoutTheVolumeOrItsClusterSize)
{
    struct Case
    {
        const char* name;
        bool volumeOpens;
        DWORD volumePathError;
        DWORD freeSpaceError;
        HRESULT expected;
    };
    const Case cases[] = {
        {"volume cannot be opened", false, ERROR_SUCCESS, ERROR_SUCCESS, E_FAIL},
        {"volume path not found", true, ERROR_PATH_NOT_FOUND, ERROR_SUCCESS, E_FAIL},
        {"free-space figures unreadable", true, ERROR_SUCCESS, ERROR_NOT_READY, HRESULT_FROM_WIN32(ERROR_NOT_READY)},
    };
    const std::vector<BYTE> original = Counting(5000);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingFileSystem io;
        io.extraAttributes = FILE_ATTRIBUTE_COMPRESSED;
        io.volumeOpens = c.volumeOpens;
        io.volumePathError = c.volumePathError;
        io.freeSpaceError = c.freeSpaceError;
        const std::wstring path = WriteBytes(m_folder, L"compressed.bin", original);
        {
            const qs::UniqueFile file = OpenForOverwrite(path);
            ASSERT_TRUE(file);
            EXPECT_EQ(qs::OverwriteFile(path.c_str(), file.Get(), io, io), c.expected);
        }
        EXPECT_EQ(io.events, std::vector<std::string>{VolumeEvent(path)});
        EXPECT_EQ(ReadBytes(path), original);
    }
}

TEST_F(CompressedOverwrite, AFailingRewriteEndsTheOverwriteWithItsError)
{
    m_io.clusterSize = 64; // blocks of 1024 bytes
    m_io.afterWrite = [](int write, DWORD&) -> BOOL {
        if (write != 4) // the second block of the second pass
            return TRUE;
        ::SetLastError(ERROR_DISK_FULL);
        return FALSE;
    };
    const std::wstring path = WriteBytes(m_folder, L"compressed.bin", Counting(3000));

    EXPECT_EQ(qs::ShredFile(path.c_str(), m_io, m_io), HRESULT_FROM_WIN32(ERROR_DISK_FULL));

    EXPECT_EQ(
        EventsStartingWith(m_io.events, "write"),
        (std::vector<std::string>{"write 1024 mixed", "write 1024 mixed", "write 952 mixed", "write 1024 mixed"}));
    EXPECT_TRUE(EventsStartingWith(m_io.events, "flush").empty());
    EXPECT_FALSE(FileExists(path));
}

} // namespace
