// The compression algorithm of the file-operations object. Wine's volumes do not compress files,
// so a stand-in file system plays a volume that does; the files are opened for real.
#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "QSFramework/com/Handles.h"
#include "browse/FileCompression.h"
#include "filesystem/CompressingVolume.h"
#include "filesystem/FileSystemTestSupport.h"
#include "support/TempFolder.h"

namespace
{

using qs::VolumeCompression;

constexpr HRESULT kFileNotFound = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
constexpr HRESULT kAccessDenied = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
constexpr HRESULT kSharingViolation = HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION);
constexpr HRESULT kInvalidFunction = HRESULT_FROM_WIN32(ERROR_INVALID_FUNCTION);

using CompressingVolume = qs::test::CompressingVolume;

TEST(VolumeCompression, AsksTheRootOfTheDrivePart)
{
    struct Case
    {
        const wchar_t* path;
        std::optional<DWORD> flags;
        VolumeCompression expected;
        const wchar_t* rootAsked; // null: no volume is asked
    };
    const std::wstring longPath = L"C:\\" + std::wstring(300, L'a') + L"\\file.txt";
    const Case cases[] = {
        {longPath.c_str(), FILE_FILE_COMPRESSION, VolumeCompression::Supported, L"C:\\"},
        {L"C:\\data\\file.txt", FILE_FILE_COMPRESSION | FILE_CASE_PRESERVED_NAMES, VolumeCompression::Supported,
         L"C:\\"},
        {L"C:\\data\\file.txt", FILE_CASE_PRESERVED_NAMES | FILE_PERSISTENT_ACLS, VolumeCompression::Unsupported,
         L"C:\\"},
        {L"C:\\data\\file.txt", std::nullopt, VolumeCompression::Unknown, L"C:\\"},
        {L"d:file.txt", FILE_FILE_COMPRESSION, VolumeCompression::Supported, L"d:\\"},
        {L"E:", FILE_FILE_COMPRESSION, VolumeCompression::Supported, L"E:\\"},
        {L"\\\\server\\share\\file.txt", FILE_FILE_COMPRESSION, VolumeCompression::Unknown, nullptr},
        {L"relative\\file.txt", FILE_FILE_COMPRESSION, VolumeCompression::Unknown, nullptr},
        {L"\\rooted\\file.txt", FILE_FILE_COMPRESSION, VolumeCompression::Unknown, nullptr},
        {L"", FILE_FILE_COMPRESSION, VolumeCompression::Unknown, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
        CompressingVolume volume;
        volume.volumeFlags = c.flags;
        EXPECT_EQ(qs::QueryVolumeCompression(c.path, volume), c.expected);
        if (c.rootAsked)
            EXPECT_EQ(volume.rootsAsked, std::vector<std::wstring>{c.rootAsked});
        else
            EXPECT_TRUE(volume.rootsAsked.empty());
    }
}

// The drive's root is asked, not the drive's current folder (which "C:" alone would name).
TEST(VolumeCompression, SystemVolumeIsKnownFromAnyCurrentFolder)
{
    qs::test::TempFolder folder;
    wchar_t previous[MAX_PATH];
    ASSERT_GT(::GetCurrentDirectoryW(MAX_PATH, previous), 0u);
    ASSERT_TRUE(::SetCurrentDirectoryW(folder.Path().c_str()));
    const VolumeCompression inFolder = qs::QueryVolumeCompression((folder / L"file.txt").c_str());
    ::SetCurrentDirectoryW(previous);
    EXPECT_NE(inFolder, VolumeCompression::Unknown);

    // A drive letter that names no volume.
    const wchar_t unused = qs::test::UnusedDriveLetter();
    ASSERT_NE(unused, 0);
    const std::wstring path = std::wstring(1, unused) + L":\\folder\\file.txt";
    EXPECT_EQ(qs::QueryVolumeCompression(path.c_str()), VolumeCompression::Unknown);
}

class Compression : public testing::Test
{
protected:
    void SetUp() override
    {
        m_file = m_folder / L"file.txt";
        qs::test::WriteFileBytes(m_file, "some text");
        m_dir = m_folder / L"folder";
        ASSERT_TRUE(::CreateDirectoryW(m_dir.c_str(), nullptr));
        m_missing = m_folder / L"missing.txt";
    }

    qs::test::TempFolder m_folder;
    std::wstring m_file;
    std::wstring m_dir;
    std::wstring m_missing;
    CompressingVolume m_volume;
};

TEST_F(Compression, ReadAsksTheFileWhereTheVolumeMayCompress)
{
    struct Case
    {
        const char* name;
        std::optional<DWORD> flags;
        DWORD getError;
        DWORD getReturned;
        USHORT current;
        HRESULT expected;
        LONG state;
    };
    const Case cases[] = {
        {"uncompressed", FILE_FILE_COMPRESSION, ERROR_SUCCESS, 2, COMPRESSION_FORMAT_NONE, S_OK, 0},
        {"compressed", FILE_FILE_COMPRESSION, ERROR_SUCCESS, 2, COMPRESSION_FORMAT_LZNT1, S_OK, 2},
        {"query fails", FILE_FILE_COMPRESSION, ERROR_INVALID_FUNCTION, 2, 0, kInvalidFunction, 0},
        {"query returns nothing", FILE_FILE_COMPRESSION, ERROR_SUCCESS, 0, COMPRESSION_FORMAT_LZNT1, E_FAIL, 0},
        {"volume flags unknown", std::nullopt, ERROR_SUCCESS, 2, COMPRESSION_FORMAT_DEFAULT, S_OK, 1},
        {"state above 15 bits", FILE_FILE_COMPRESSION, ERROR_SUCCESS, 2, 0xFFFF, S_OK, 0xFFFF},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CompressingVolume volume;
        volume.volumeFlags = c.flags;
        volume.getError = c.getError;
        volume.getReturned = c.getReturned;
        volume.currentState = c.current;
        LONG state = -1;
        EXPECT_EQ(qs::ReadCompressionState(m_file.c_str(), state, volume), c.expected);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(volume.getCalls, 1);
        EXPECT_TRUE(volume.statesSet.empty());
    }
}

TEST_F(Compression, ReadOnAVolumeWithoutCompressionAsksNothing)
{
    m_volume.volumeFlags = FILE_CASE_PRESERVED_NAMES;
    m_volume.currentState = COMPRESSION_FORMAT_LZNT1;
    for (const std::wstring& path : {m_file, m_dir, m_missing})
    {
        SCOPED_TRACE(testing::PrintToString(path));
        LONG state = -1;
        EXPECT_EQ(qs::ReadCompressionState(path.c_str(), state, m_volume), S_OK);
        EXPECT_EQ(state, COMPRESSION_FORMAT_NONE);
    }
    EXPECT_EQ(m_volume.getCalls, 0);
}

TEST_F(Compression, ReadRefusesFoldersAndMissingFiles)
{
    for (const auto& flags : {std::optional<DWORD>(FILE_FILE_COMPRESSION), std::optional<DWORD>()})
    {
        SCOPED_TRACE(flags ? "volume compresses" : "volume flags unknown");
        m_volume.volumeFlags = flags;
        LONG state = -1;
        EXPECT_EQ(qs::ReadCompressionState(m_dir.c_str(), state, m_volume), kAccessDenied);
        EXPECT_EQ(qs::ReadCompressionState(m_missing.c_str(), state, m_volume), kFileNotFound);
    }
    EXPECT_EQ(m_volume.getCalls, 0);
}

TEST_F(Compression, ReadSharesTheFileWithOthers)
{
    const qs::UniqueFile writer(::CreateFileW(m_file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(writer);
    LONG state = -1;
    EXPECT_EQ(qs::ReadCompressionState(m_file.c_str(), state, m_volume), S_OK);
    EXPECT_EQ(m_volume.getCalls, 1);
}

TEST_F(Compression, ChangeSetsOnlyADifferentState)
{
    struct Case
    {
        const char* name;
        std::optional<DWORD> flags;
        USHORT current;
        USHORT requested;
        std::vector<USHORT> set;
    };
    const Case cases[] = {
        {"compress",
         FILE_FILE_COMPRESSION,
         COMPRESSION_FORMAT_NONE,
         COMPRESSION_FORMAT_DEFAULT,
         {COMPRESSION_FORMAT_DEFAULT}},
        {"decompress",
         FILE_FILE_COMPRESSION,
         COMPRESSION_FORMAT_LZNT1,
         COMPRESSION_FORMAT_NONE,
         {COMPRESSION_FORMAT_NONE}},
        {"default over LZNT1",
         FILE_FILE_COMPRESSION,
         COMPRESSION_FORMAT_LZNT1,
         COMPRESSION_FORMAT_DEFAULT,
         {COMPRESSION_FORMAT_DEFAULT}},
        {"already compressed", FILE_FILE_COMPRESSION, COMPRESSION_FORMAT_LZNT1, COMPRESSION_FORMAT_LZNT1, {}},
        {"already uncompressed", FILE_FILE_COMPRESSION, COMPRESSION_FORMAT_NONE, COMPRESSION_FORMAT_NONE, {}},
        {"volume flags unknown",
         std::nullopt,
         COMPRESSION_FORMAT_NONE,
         COMPRESSION_FORMAT_LZNT1,
         {COMPRESSION_FORMAT_LZNT1}},
        {"no compression asked on a volume without it",
         FILE_CASE_PRESERVED_NAMES,
         COMPRESSION_FORMAT_NONE,
         COMPRESSION_FORMAT_NONE,
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CompressingVolume volume;
        volume.volumeFlags = c.flags;
        volume.currentState = c.current;
        EXPECT_EQ(qs::ChangeCompressionState(m_file.c_str(), c.requested, volume), S_OK);
        EXPECT_EQ(volume.getCalls, 1);
        EXPECT_EQ(volume.statesSet, c.set);
    }
}

TEST_F(Compression, ChangeOnAVolumeWithoutCompressionDoesNothing)
{
    m_volume.volumeFlags = FILE_CASE_PRESERVED_NAMES;
    for (const std::wstring& path : {m_file, m_dir, m_missing})
    {
        SCOPED_TRACE(testing::PrintToString(path));
        EXPECT_EQ(qs::ChangeCompressionState(path.c_str(), COMPRESSION_FORMAT_DEFAULT, m_volume), S_OK);
    }
    EXPECT_EQ(m_volume.getCalls, 0);
    EXPECT_TRUE(m_volume.statesSet.empty());
}

TEST_F(Compression, ChangeFailures)
{
    const std::wstring held = m_folder / L"held.txt";
    qs::test::WriteFileBytes(held, "abc");
    const qs::UniqueFile holder(::CreateFileW(held.c_str(), GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    struct Case
    {
        const char* name;
        std::wstring path;
        DWORD getError;
        DWORD getReturned;
        DWORD setError;
        HRESULT expected;
        int getCalls;
    };
    const Case cases[] = {
        {"missing file", m_missing, ERROR_SUCCESS, 2, ERROR_SUCCESS, kFileNotFound, 0},
        {"folder", m_dir, ERROR_SUCCESS, 2, ERROR_SUCCESS, kAccessDenied, 0},
        {"file held open by another", held, ERROR_SUCCESS, 2, ERROR_SUCCESS, kSharingViolation, 0},
        {"query fails", m_file, ERROR_INVALID_FUNCTION, 2, ERROR_SUCCESS, kInvalidFunction, 1},
        {"query returns nothing", m_file, ERROR_SUCCESS, 0, ERROR_SUCCESS, E_FAIL, 1},
        {"change fails", m_file, ERROR_SUCCESS, 2, ERROR_DISK_FULL, HRESULT_FROM_WIN32(ERROR_DISK_FULL), 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CompressingVolume volume;
        volume.getError = c.getError;
        volume.getReturned = c.getReturned;
        volume.setError = c.setError;
        EXPECT_EQ(qs::ChangeCompressionState(c.path.c_str(), COMPRESSION_FORMAT_DEFAULT, volume), c.expected);
        EXPECT_EQ(volume.getCalls, c.getCalls);
        EXPECT_EQ(volume.statesSet.size(), c.expected == HRESULT_FROM_WIN32(ERROR_DISK_FULL) ? 1u : 0u);
    }
}

} // namespace
