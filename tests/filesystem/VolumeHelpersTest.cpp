// The volume helpers, first against volumes described through the fake system calls, then against
// the test prefix's own drives.
#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "FakeVolumes.h"
#include "FileSystemTestSupport.h"
#include "QSFramework/com/Handles.h"
#include "filesystem/VolumeHelpers.h"

namespace
{

using qs::test::FakeVolumes;
using Strings = std::vector<std::string>;

constexpr wchar_t kVolumeName[] = L"\\\\?\\Volume{01234567-89ab-cdef-0123-456789abcdef}\\";
constexpr char kVolumeDevice[] = "\\\\?\\Volume{01234567-89ab-cdef-0123-456789abcdef}";

struct NtfsAnswer
{
    DWORD bytesPerCluster;
    DWORD bytesPerSector;
    LONGLONG freeClusters;
    LONGLONG totalClusters;
};

// Answers FSCTL_GET_NTFS_VOLUME_DATA with the record, every other control with ERROR_NOT_SUPPORTED.
FakeVolumes::Control NtfsVolumeData(NtfsAnswer answer)
{
    return [answer](const std::wstring&, DWORD code, const void*, DWORD, void* out, DWORD outSize, DWORD* returned) {
        if (code != FSCTL_GET_NTFS_VOLUME_DATA || outSize < sizeof(NTFS_VOLUME_DATA_BUFFER))
            return FakeVolumes::Fail(ERROR_NOT_SUPPORTED);
        NTFS_VOLUME_DATA_BUFFER data{};
        data.BytesPerCluster = answer.bytesPerCluster;
        data.BytesPerSector = answer.bytesPerSector;
        data.FreeClusters.QuadPart = answer.freeClusters;
        data.TotalClusters.QuadPart = answer.totalClusters;
        std::memcpy(out, &data, sizeof(data));
        *returned = sizeof(data);
        return TRUE;
    };
}

TEST(VolumeClusterInfo, ComesFromNtfsVolumeDataOrFallsBackToTheFreeSpaceFigures)
{
    using FreeSpace = FakeVolumes::FreeSpace;
    using FreeSpaceEx = FakeVolumes::FreeSpaceEx;
    const std::string openC = "open \\\\.\\C: 80000000 3 0";
    const std::string ntfsC = "control \\\\.\\C: 90064 0 96";
    struct Expected
    {
        DWORD sectorsPerCluster;
        DWORD bytesPerSector;
        ULONGLONG freeClusters;
        ULONGLONG totalClusters;
    };
    struct Case
    {
        const char* name;
        const wchar_t* root;
        DWORD major, minor;
        std::optional<std::wstring> fileSystem;
        bool deviceOpens;
        std::optional<NtfsAnswer> ntfs;
        std::optional<FreeSpace> freeSpace;
        std::optional<FreeSpaceEx> freeSpaceEx;
        DWORD expectedError;
        Expected expected;
        Strings expectedCalls;
    };
    const FreeSpace plain = {8, 512, 111, 222};
    const FreeSpace saturated = {8, 512, 0xFFFFFFFF, 0xFFFFFFFF};
    const FreeSpaceEx huge = {4096ULL * 3000000000ULL, 4096ULL * 5000000000ULL};
    const Case cases[] = {
        {"NTFS answers with its volume data",
         L"C:\\",
         6,
         1,
         L"NTFS",
         true,
         NtfsAnswer{4096, 512, 1000, 5000},
         plain,
         {},
         0,
         {8, 512, 1000, 5000},
         {"volume-info C:\\ 261", openC, ntfsC}},
        {"NTFS volume data beyond 32 bits",
         L"C:\\",
         10,
         0,
         L"ntfs",
         true,
         NtfsAnswer{65536, 4096, 0x123456789LL, 0x223456789LL},
         plain,
         {},
         0,
         {16, 4096, 0x123456789ULL, 0x223456789ULL},
         {"volume-info C:\\ 261", openC, ntfsC}},
        {"version 5.1 is not 5.0",
         L"C:\\",
         5,
         1,
         L"NTFS",
         true,
         NtfsAnswer{4096, 512, 1000, 5000},
         plain,
         {},
         0,
         {8, 512, 1000, 5000},
         {"volume-info C:\\ 261", openC, ntfsC}},
        {"CsvFS on a volume name path opens the volume device",
         kVolumeName,
         6,
         1,
         L"CsvFS",
         true,
         NtfsAnswer{4096, 512, 7, 9},
         plain,
         {},
         0,
         {8, 512, 7, 9},
         {"volume-info " + qs::test::Narrow(kVolumeName) + " 261",
          std::string("open ") + kVolumeDevice + " 80000000 3 0",
          std::string("control ") + kVolumeDevice + " 90064 0 96"}},
        {"NTFS volume data refused, as in the test prefix",
         L"C:\\",
         6,
         1,
         L"NTFS",
         true,
         std::nullopt,
         plain,
         {},
         0,
         {8, 512, 111, 222},
         {"volume-info C:\\ 261", openC, ntfsC, "free-space C:\\"}},
        {"NTFS volume data without a sector size",
         L"C:\\",
         6,
         1,
         L"NTFS",
         true,
         NtfsAnswer{4096, 0, 1, 2},
         plain,
         {},
         0,
         {8, 512, 111, 222},
         {"volume-info C:\\ 261", openC, ntfsC, "free-space C:\\"}},
        {"volume device cannot be opened",
         L"C:\\",
         6,
         1,
         L"NTFS",
         false,
         std::nullopt,
         plain,
         {},
         0,
         {8, 512, 111, 222},
         {"volume-info C:\\ 261", openC, "free-space C:\\"}},
        {"FAT32 asks only the free-space figures",
         L"E:\\",
         6,
         1,
         L"FAT32",
         true,
         std::nullopt,
         plain,
         {},
         0,
         {8, 512, 111, 222},
         {"volume-info E:\\ 261", "free-space E:\\"}},
        {"unreadable volume information",
         L"E:\\",
         6,
         1,
         std::nullopt,
         true,
         std::nullopt,
         plain,
         {},
         0,
         {8, 512, 111, 222},
         {"volume-info E:\\ 261", "free-space E:\\"}},
        {"saturated cluster count goes to the byte totals",
         L"C:\\",
         6,
         1,
         L"ReFS",
         true,
         std::nullopt,
         saturated,
         huge,
         0,
         {8, 512, 3000000000ULL, 5000000000ULL},
         {"volume-info C:\\ 261", "free-space C:\\", "free-space-ex C:\\"}},
        {"one cluster short of saturation stands",
         L"C:\\",
         6,
         1,
         L"ReFS",
         true,
         std::nullopt,
         FreeSpace{8, 512, 5, 0xFFFFFFFE},
         huge,
         0,
         {8, 512, 5, 0xFFFFFFFE},
         {"volume-info C:\\ 261", "free-space C:\\"}},
        {"version 5.0 asks only the free-space figures",
         L"C:\\",
         5,
         0,
         L"NTFS",
         true,
         NtfsAnswer{4096, 512, 1, 2},
         saturated,
         huge,
         0,
         {8, 512, 0xFFFFFFFF, 0xFFFFFFFF},
         {"free-space C:\\"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeVolumes api;
        api.majorVersion = c.major;
        api.minorVersion = c.minor;
        api.fileSystemName = c.fileSystem;
        if (!c.deviceOpens)
            api.openErrors[L"\\\\.\\C:"] = ERROR_ACCESS_DENIED;
        if (c.ntfs)
            api.control = NtfsVolumeData(*c.ntfs);
        api.freeSpace = c.freeSpace;
        api.freeSpaceEx = c.freeSpaceEx;

        DWORD sectorsPerCluster = 0;
        DWORD bytesPerSector = 0;
        ULONGLONG freeClusters = 0;
        ULONGLONG totalClusters = 0;
        EXPECT_EQ(
            qs::GetVolumeClusterInfo(c.root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters, api),
            c.expectedError);

        EXPECT_EQ(sectorsPerCluster, c.expected.sectorsPerCluster);
        EXPECT_EQ(bytesPerSector, c.expected.bytesPerSector);
        EXPECT_EQ(freeClusters, c.expected.freeClusters);
        EXPECT_EQ(totalClusters, c.expected.totalClusters);
        EXPECT_EQ(api.calls, c.expectedCalls);
    }
}

TEST(VolumeClusterInfo, AFailedQueryReturnsItsErrorAndLeavesTheOutputs)
{
    struct Case
    {
        const char* name;
        DWORD freeSpaceError;
        bool saturated;
        DWORD freeSpaceExError;
        DWORD expected;
    };
    const Case cases[] = {
        {"free-space figures", ERROR_NOT_READY, false, 0, ERROR_NOT_READY},
        {"byte totals after a saturated count", 0, true, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeVolumes api;
        api.fileSystemName = L"NTFS";
        if (c.freeSpaceError == 0)
            api.freeSpace = FakeVolumes::FreeSpace{8, 512, 1, c.saturated ? 0xFFFFFFFF : 2};
        api.freeSpaceError = c.freeSpaceError;
        api.freeSpaceExError = c.freeSpaceExError;

        DWORD sectorsPerCluster = 77;
        DWORD bytesPerSector = 77;
        ULONGLONG freeClusters = 77;
        ULONGLONG totalClusters = 77;
        EXPECT_EQ(
            qs::GetVolumeClusterInfo(L"C:\\", &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters, api),
            c.expected);
        EXPECT_EQ(sectorsPerCluster, 77u);
        EXPECT_EQ(bytesPerSector, 77u);
        EXPECT_EQ(freeClusters, 77u);
        EXPECT_EQ(totalClusters, 77u);
    }
}

TEST(VolumeClusterInfo, EachOutputIsOptional)
{
    FakeVolumes api;
    api.fileSystemName = L"FAT32";
    api.freeSpace = FakeVolumes::FreeSpace{8, 512, 1, 2};
    EXPECT_EQ(qs::GetVolumeClusterInfo(L"C:\\", nullptr, nullptr, nullptr, nullptr, api), 0u);
    ULONGLONG totalClusters = 0;
    EXPECT_EQ(qs::GetVolumeClusterInfo(L"C:\\", nullptr, nullptr, nullptr, &totalClusters, api), 0u);
    EXPECT_EQ(totalClusters, 2u);
}

TEST(ClusterSize, IsAskedOfTheVolumeThatHoldsThePath)
{
    struct Case
    {
        const char* name;
        std::optional<std::wstring> volume;
        std::optional<FakeVolumes::FreeSpace> freeSpace;
        HRESULT expected;
        DWORD expectedSize;
        Strings expectedCalls;
    };
    const Case cases[] = {
        {"found",
         L"D:\\mount\\",
         FakeVolumes::FreeSpace{8, 512, 1, 2},
         S_OK,
         4096,
         {"volume-path D:\\mount\\dir\\file.txt 260", "free-space D:\\mount\\"}},
        {"large clusters",
         L"D:\\",
         FakeVolumes::FreeSpace{128, 4096, 1, 2},
         S_OK,
         524288,
         {"volume-path D:\\mount\\dir\\file.txt 260", "free-space D:\\"}},
        {"volume of the path not found",
         std::nullopt,
         FakeVolumes::FreeSpace{8, 512, 1, 2},
         E_FAIL,
         0,
         {"volume-path D:\\mount\\dir\\file.txt 260"}},
        {"free-space figures unreadable",
         L"D:\\mount\\",
         std::nullopt,
         HRESULT_FROM_WIN32(ERROR_NOT_READY),
         0,
         {"volume-path D:\\mount\\dir\\file.txt 260", "free-space D:\\mount\\"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeVolumes api;
        api.volumePath = c.volume;
        api.freeSpace = c.freeSpace;
        api.freeSpaceError = ERROR_NOT_READY;
        DWORD size = 99;
        EXPECT_EQ(qs::GetClusterSize(L"D:\\mount\\dir\\file.txt", size, api), c.expected);
        EXPECT_EQ(size, c.expectedSize);
        EXPECT_EQ(api.calls, c.expectedCalls);
    }
}

TEST(VolumeFacts, FileSystemKindAndSupportAskForTheNameInARoomyBuffer)
{
    struct Case
    {
        const char* name;
        std::optional<std::wstring> fileSystem;
        qs::FileSystemKind kind;
        bool supported;
        bool ntfsOrCsvFs;
    };
    const Case cases[] = {
        {"NTFS", L"NTFS", qs::FileSystemNtfs, true, true},
        {"FAT16", L"FAT16", qs::FileSystemOther, true, false},
        {"exFAT", L"exFAT", qs::FileSystemFatFamily, true, false},
        {"an empty name", L"", qs::FileSystemOther, false, false},
        {"unreadable", std::nullopt, qs::FileSystemOther, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeVolumes api;
        api.fileSystemName = c.fileSystem;
        EXPECT_EQ(qs::GetFileSystemKind(L"F:\\", api), c.kind);
        EXPECT_EQ(qs::IsSupportedFileSystem(L"F:\\", api), c.supported);
        EXPECT_EQ(qs::IsNtfsOrCsvFs(L"F:\\", api), c.ntfsOrCsvFs);
        EXPECT_EQ(api.calls, Strings(3, "volume-info F:\\ 261"));
    }
}

TEST(VolumeFacts, FloppyDrivesAreKnownByTheirDevice)
{
    struct Case
    {
        const char* name;
        std::optional<std::wstring> target;
        bool floppy;
    };
    const Case cases[] = {
        {"floppy", L"\\Device\\Floppy0", true},
        {"hard disk volume", L"\\Device\\HarddiskVolume1", false},
        {"no such device", std::nullopt, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeVolumes api;
        api.dosDeviceTarget = c.target;
        EXPECT_EQ(qs::IsFloppyDrive(L'A', api), c.floppy);
        EXPECT_EQ(api.calls, Strings{"dos-device A: 260"});
    }
}

TEST(VolumeFacts, FreeBytesAreComputedWithoutOverflow)
{
    struct Case
    {
        const char* name;
        std::optional<FakeVolumes::FreeSpace> freeSpace;
        double expected;
    };
    const Case cases[] = {
        {"small", FakeVolumes::FreeSpace{8, 512, 1000, 2000}, 4096000.0},
        {"beyond 32 bits", FakeVolumes::FreeSpace{128, 4096, 0xFFFFFFFF, 0xFFFFFFFF}, 4294967295.0 * 524288.0},
        {"unreadable", std::nullopt, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeVolumes api;
        api.freeSpace = c.freeSpace;
        EXPECT_EQ(qs::GetDriveFreeBytes(L"C:\\", api), c.expected);
    }
}

TEST(VolumeFacts, VolumesAreOpenedForUnbufferedReadingThroughTheirDevice)
{
    struct Case
    {
        const wchar_t* path;
        Strings expectedCalls;
    };
    const Case cases[] = {
        {L"C:\\", {"open \\\\.\\C: 80000000 7 20000000"}},
        {L"d:", {"open \\\\.\\d: 80000000 7 20000000"}},
        {L"e", {"open \\\\.\\e: 80000000 7 20000000"}},
        {kVolumeName, {"open " + qs::test::Narrow(kVolumeName) + " 80000000 7 20000000"}},
        {L"", {}},
        {nullptr, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "path " << (c.path ? c.path : L"(null)"));
        FakeVolumes api;
        const qs::UniqueFile volume = qs::OpenVolumeForRead(c.path, api);
        EXPECT_EQ(volume.IsValid(), !c.expectedCalls.empty());
        EXPECT_EQ(api.calls, c.expectedCalls);
    }
}

TEST(SystemVolumes, TheSystemDriveIsASupportedVolumeWithClusters)
{
    DWORD sectorsPerCluster = 0;
    DWORD bytesPerSector = 0;
    DWORD freeClusters = 0;
    DWORD totalClusters = 0;
    ASSERT_TRUE(::GetDiskFreeSpaceW(L"C:\\", &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters));

    EXPECT_TRUE(qs::IsSupportedFileSystem(L"C:\\"));
    EXPECT_FALSE(qs::IsFloppyDrive(L'C'));
    EXPECT_GT(qs::GetDriveFreeBytes(L"C:\\"), 0.0);

    const qs::test::TempFolder folder;
    const std::wstring file = qs::test::WriteBytes(folder, L"cluster.bin", {1, 2, 3});
    DWORD clusterSize = 0;
    EXPECT_EQ(qs::GetClusterSize(file.c_str(), clusterSize), S_OK);
    EXPECT_EQ(clusterSize, sectorsPerCluster * bytesPerSector);

    DWORD infoSectorsPerCluster = 0;
    DWORD infoBytesPerSector = 0;
    ULONGLONG infoTotalClusters = 0;
    EXPECT_EQ(
        qs::GetVolumeClusterInfo(L"C:\\", &infoSectorsPerCluster, &infoBytesPerSector, nullptr, &infoTotalClusters),
        0u);
    EXPECT_EQ(infoSectorsPerCluster * infoBytesPerSector, clusterSize);
    EXPECT_GT(infoTotalClusters, 0u);

    EXPECT_TRUE(qs::OpenVolumeForRead(L"C:\\").IsValid());
}

TEST(SystemVolumes, AMissingDriveAnswersNoWithoutFailing)
{
    const wchar_t letter = qs::test::UnusedDriveLetter();
    ASSERT_NE(letter, L'\0');
    const wchar_t root[] = {letter, L':', L'\\', L'\0'};
    SCOPED_TRACE(testing::Message() << "drive " << root);

    EXPECT_EQ(qs::GetFileSystemKind(root), qs::FileSystemOther);
    EXPECT_FALSE(qs::IsSupportedFileSystem(root));
    EXPECT_FALSE(qs::IsNtfsOrCsvFs(root));
    EXPECT_FALSE(qs::IsFloppyDrive(letter));
    EXPECT_EQ(qs::GetDriveFreeBytes(root), 0.0);
    ULONGLONG totalClusters = 0;
    EXPECT_NE(qs::GetVolumeClusterInfo(root, nullptr, nullptr, nullptr, &totalClusters), 0u);
    EXPECT_FALSE(qs::OpenVolumeForRead(root).IsValid());
    const std::wstring file = std::wstring(root) + L"dir\\file.txt";
    DWORD clusterSize = 99;
    EXPECT_TRUE(FAILED(qs::GetClusterSize(file.c_str(), clusterSize)));
    EXPECT_EQ(qs::GetClusterSize(L"", clusterSize), E_FAIL);
}

} // namespace
