#include "filesystem/FileSystemApi.h"

namespace qs
{

BOOL CSystemFileSystemApi::VolumeInformation(const wchar_t* root, DWORD* flags, wchar_t* fileSystemName, DWORD nameSize)
{
    return ::GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, flags, fileSystemName, nameSize);
}

DWORD CSystemFileSystemApi::DosDevice(const wchar_t* deviceName, wchar_t* target, DWORD targetSize)
{
    return ::QueryDosDeviceW(deviceName, target, targetSize);
}

BOOL CSystemFileSystemApi::VolumePathName(const wchar_t* path, wchar_t* volume, DWORD volumeSize)
{
    return ::GetVolumePathNameW(path, volume, volumeSize);
}

BOOL CSystemFileSystemApi::DiskFreeSpace(const wchar_t* root, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                                         DWORD* freeClusters, DWORD* totalClusters)
{
    return ::GetDiskFreeSpaceW(root, sectorsPerCluster, bytesPerSector, freeClusters, totalClusters);
}

BOOL CSystemFileSystemApi::DiskFreeSpaceEx(const wchar_t* root, ULARGE_INTEGER* freeBytesToCaller,
                                           ULARGE_INTEGER* totalBytes)
{
    return ::GetDiskFreeSpaceExW(root, freeBytesToCaller, totalBytes, nullptr);
}

void CSystemFileSystemApi::SystemVersion(DWORD& major, DWORD& minor)
{
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
    if (!::GetVersionExW(&version))
    {
        major = minor = 0;
        return;
    }
    major = version.dwMajorVersion;
    minor = version.dwMinorVersion;
}

DWORD CSystemFileSystemApi::FileAttributes(const wchar_t* path) { return ::GetFileAttributesW(path); }

UniqueFile CSystemFileSystemApi::OpenExisting(const wchar_t* path, DWORD access, DWORD share, DWORD flags)
{
    return UniqueFile(::CreateFileW(path, access, share, nullptr, OPEN_EXISTING, flags, nullptr));
}

BOOL CSystemFileSystemApi::FileSize(HANDLE file, ULONGLONG& size)
{
    LARGE_INTEGER value{};
    if (!::GetFileSizeEx(file, &value))
        return FALSE;
    size = static_cast<ULONGLONG>(value.QuadPart);
    return TRUE;
}

BOOL CSystemFileSystemApi::MovePointer(HANDLE file, ULONGLONG offset)
{
    LARGE_INTEGER distance{};
    distance.QuadPart = static_cast<LONGLONG>(offset);
    return ::SetFilePointerEx(file, distance, nullptr, FILE_BEGIN);
}

BOOL CSystemFileSystemApi::Read(HANDLE file, void* buffer, DWORD size, DWORD& read)
{
    read = 0;
    return ::ReadFile(file, buffer, size, &read, nullptr);
}

BOOL CSystemFileSystemApi::Write(HANDLE file, const void* data, DWORD size, DWORD& written)
{
    written = 0;
    return ::WriteFile(file, data, size, &written, nullptr);
}

BOOL CSystemFileSystemApi::Flush(HANDLE file) { return ::FlushFileBuffers(file); }

BOOL CSystemFileSystemApi::DeviceControl(HANDLE device, DWORD code, const void* in, DWORD inSize, void* out,
                                         DWORD outSize, DWORD* returned)
{
    return ::DeviceIoControl(device, code, const_cast<void*>(in), inSize, out, outSize, returned, nullptr);
}

IFileSystemApi& SystemFileSystemApi() noexcept
{
    static CSystemFileSystemApi api;
    return api;
}

} // namespace qs
