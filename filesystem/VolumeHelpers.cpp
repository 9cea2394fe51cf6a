#include "filesystem/VolumeHelpers.h"

#include <winioctl.h>

#include <string>

#include "QSFramework/com/HResult.h"

namespace qs
{
namespace
{

// The reported total cluster count saturates at this value on volumes with more clusters.
constexpr DWORD kSaturatedClusterCount = 0xFFFFFFFF;

struct FreeSpaceFigures
{
    DWORD sectorsPerCluster = 0;
    DWORD bytesPerSector = 0;
    DWORD freeClusters = 0;
    DWORD totalClusters = 0;
};

BOOL ReadFreeSpace(const wchar_t* root, FreeSpaceFigures& figures, IFileSystemApi& api)
{
    return api.DiskFreeSpace(root, &figures.sectorsPerCluster, &figures.bytesPerSector, &figures.freeClusters,
                             &figures.totalClusters);
}

struct ClusterInfo
{
    DWORD sectorsPerCluster = 0;
    DWORD bytesPerSector = 0;
    ULONGLONG freeClusters = 0;
    ULONGLONG totalClusters = 0;
};

// The file-system name of the volume; empty when the volume cannot be read.
std::wstring FileSystemName(const wchar_t* root, IFileSystemApi& api)
{
    wchar_t name[kFileSystemNameLength] = {};
    if (!api.VolumeInformation(root, nullptr, name, kFileSystemNameLength))
        return {};
    name[kFileSystemNameLength - 1] = L'\0';
    return name;
}

bool IsWindows2000(IFileSystemApi& api)
{
    DWORD major = 0;
    DWORD minor = 0;
    api.SystemVersion(major, minor);
    return major == 5 && minor == 0;
}

// The NTFS volume data of the root's volume device; false when the device cannot be opened or
// does not answer.
bool QueryNtfsClusterInfo(const wchar_t* root, ClusterInfo& info, IFileSystemApi& api)
{
    const std::wstring device = ClusterInfoDevicePath(root);
    if (device.empty())
        return false;
    const UniqueFile volume = api.OpenExisting(device.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0);
    if (!volume)
        return false;
    NTFS_VOLUME_DATA_BUFFER data{};
    static_assert(sizeof(data) == 96, "the NTFS volume data record is 96 bytes");
    DWORD returned = 0;
    if (!api.DeviceControl(volume.Get(), FSCTL_GET_NTFS_VOLUME_DATA, nullptr, 0, &data, sizeof(data), &returned))
        return false;
    // A record without a sector size cannot give sectors per cluster.
    if (data.BytesPerSector == 0)
        return false;
    info.sectorsPerCluster = data.BytesPerCluster / data.BytesPerSector;
    info.bytesPerSector = data.BytesPerSector;
    info.freeClusters = static_cast<ULONGLONG>(data.FreeClusters.QuadPart);
    info.totalClusters = static_cast<ULONGLONG>(data.TotalClusters.QuadPart);
    return true;
}

// The free-space figures; past a saturated cluster count, the byte totals give the counts.
DWORD QueryFreeSpaceClusterInfo(const wchar_t* root, bool byteTotalsToo, ClusterInfo& info, IFileSystemApi& api)
{
    FreeSpaceFigures figures;
    if (!ReadFreeSpace(root, figures, api))
        return ::GetLastError();
    info = {figures.sectorsPerCluster, figures.bytesPerSector, figures.freeClusters, figures.totalClusters};
    const ULONGLONG clusterBytes = static_cast<ULONGLONG>(figures.sectorsPerCluster) * figures.bytesPerSector;
    if (!byteTotalsToo || figures.totalClusters < kSaturatedClusterCount || clusterBytes == 0)
        return ERROR_SUCCESS;
    ULARGE_INTEGER freeBytesToCaller{};
    ULARGE_INTEGER totalBytes{};
    if (!api.DiskFreeSpaceEx(root, &freeBytesToCaller, &totalBytes))
        return ::GetLastError();
    info.freeClusters = freeBytesToCaller.QuadPart / clusterBytes;
    info.totalClusters = totalBytes.QuadPart / clusterBytes;
    return ERROR_SUCCESS;
}

template <typename T>
void SetIfWanted(T* out, T value) noexcept
{
    if (out)
        *out = value;
}

} // namespace

FileSystemKind GetFileSystemKind(const wchar_t* root, IFileSystemApi& api)
{
    return FileSystemKindFromName(FileSystemName(root, api).c_str());
}

bool IsSupportedFileSystem(const wchar_t* root, IFileSystemApi& api)
{
    return IsSupportedFileSystemName(FileSystemName(root, api).c_str());
}

bool IsFloppyDrive(wchar_t driveLetter, IFileSystemApi& api)
{
    const wchar_t deviceName[] = {driveLetter, L':', L'\0'};
    wchar_t target[MAX_PATH] = {};
    if (api.DosDevice(deviceName, target, MAX_PATH) == 0)
        return false;
    target[MAX_PATH - 1] = L'\0';
    return IsFloppyDeviceName(target);
}

bool IsNtfsOrCsvFs(const wchar_t* root, IFileSystemApi& api)
{
    return IsNtfsOrCsvFsName(FileSystemName(root, api).c_str());
}

HRESULT GetClusterSize(const wchar_t* path, DWORD& clusterSize, IFileSystemApi& api)
{
    clusterSize = 0;
    wchar_t volume[MAX_PATH] = {};
    if (!api.VolumePathName(path, volume, MAX_PATH))
        return E_FAIL;
    FreeSpaceFigures figures;
    RETURN_IF_WIN32_BOOL_FALSE(ReadFreeSpace(volume, figures, api));
    clusterSize = figures.sectorsPerCluster * figures.bytesPerSector;
    return S_OK;
}

double GetDriveFreeBytes(const wchar_t* root, IFileSystemApi& api)
{
    FreeSpaceFigures figures;
    if (!ReadFreeSpace(root, figures, api))
        return 0.0;
    return static_cast<double>(figures.freeClusters) * figures.sectorsPerCluster * figures.bytesPerSector;
}

DWORD GetVolumeClusterInfo(const wchar_t* root, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                           ULONGLONG* freeClusters, ULONGLONG* totalClusters, IFileSystemApi& api)
{
    ClusterInfo info;
    DWORD error = ERROR_SUCCESS;
    if (IsWindows2000(api))
        error = QueryFreeSpaceClusterInfo(root, false, info, api);
    else if (!IsNtfsOrCsvFs(root, api) || !QueryNtfsClusterInfo(root, info, api))
        error = QueryFreeSpaceClusterInfo(root, true, info, api);
    if (error != ERROR_SUCCESS)
        return error;
    SetIfWanted(sectorsPerCluster, info.sectorsPerCluster);
    SetIfWanted(bytesPerSector, info.bytesPerSector);
    SetIfWanted(freeClusters, info.freeClusters);
    SetIfWanted(totalClusters, info.totalClusters);
    return ERROR_SUCCESS;
}

UniqueFile OpenVolumeForRead(const wchar_t* path, IFileSystemApi& api)
{
    const std::wstring device = ReadVolumeDevicePath(path);
    if (device.empty())
    {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return UniqueFile();
    }
    return api.OpenExisting(device.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            FILE_FLAG_NO_BUFFERING);
}

} // namespace qs
