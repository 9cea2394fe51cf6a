#pragma once
// The file, volume and device calls of the module, behind one interface so that tests can stand in
// for what the test machine lacks: a volume that compresses files, a sparse file's allocated
// ranges, an NTFS volume's data, a disk that answers its identify command, a write that fails.
// Everything else is done for real, so the fakes derive from the running system's implementation
// and replace only the members they play.
//
// One convention for every member: it behaves as the Win32 call it is named after. A failure
// returns FALSE (zero, an empty handle, or INVALID_FILE_ATTRIBUTES) and leaves its reason in the
// thread's last error.
#include <windows.h>

#include "QSFramework/com/Handles.h"

namespace qs
{

class IFileSystemApi
{
public:
    // Volumes.
    // GetVolumeInformationW, asking only for the file-system flags and name; flags may be null,
    // fileSystemName null with nameSize 0.
    virtual BOOL VolumeInformation(const wchar_t* root, DWORD* flags, wchar_t* fileSystemName, DWORD nameSize) = 0;
    // QueryDosDeviceW.
    virtual DWORD DosDevice(const wchar_t* deviceName, wchar_t* target, DWORD targetSize) = 0;
    // GetVolumePathNameW.
    virtual BOOL VolumePathName(const wchar_t* path, wchar_t* volume, DWORD volumeSize) = 0;
    // GetDiskFreeSpaceW.
    virtual BOOL DiskFreeSpace(const wchar_t* root, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                               DWORD* freeClusters, DWORD* totalClusters) = 0;
    // GetDiskFreeSpaceExW, without the total free bytes.
    virtual BOOL DiskFreeSpaceEx(const wchar_t* root, ULARGE_INTEGER* freeBytesToCaller,
                                 ULARGE_INTEGER* totalBytes) = 0;
    // The major and minor version of the running system.
    virtual void SystemVersion(DWORD& major, DWORD& minor) = 0;

    // Files and devices.
    // GetFileAttributesW.
    virtual DWORD FileAttributes(const wchar_t* path) = 0;
    // CreateFileW with OPEN_EXISTING and no security attributes: a file, a volume or a disk.
    virtual UniqueFile OpenExisting(const wchar_t* path, DWORD access, DWORD share, DWORD flags) = 0;
    // GetFileSizeEx.
    virtual BOOL FileSize(HANDLE file, ULONGLONG& size) = 0;
    // SetFilePointerEx from the start of the file.
    virtual BOOL MovePointer(HANDLE file, ULONGLONG offset) = 0;
    // ReadFile and WriteFile, synchronous.
    virtual BOOL Read(HANDLE file, void* buffer, DWORD size, DWORD& read) = 0;
    virtual BOOL Write(HANDLE file, const void* data, DWORD size, DWORD& written) = 0;
    // FlushFileBuffers.
    virtual BOOL Flush(HANDLE file) = 0;
    // DeviceIoControl, synchronous.
    virtual BOOL DeviceControl(HANDLE device, DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                               DWORD* returned) = 0;

protected:
    ~IFileSystemApi() = default;
};

// The running system: each member calls the Win32 function it is named after.
class CSystemFileSystemApi : public IFileSystemApi
{
public:
    virtual ~CSystemFileSystemApi() = default;

    BOOL VolumeInformation(const wchar_t* root, DWORD* flags, wchar_t* fileSystemName, DWORD nameSize) override;
    DWORD DosDevice(const wchar_t* deviceName, wchar_t* target, DWORD targetSize) override;
    BOOL VolumePathName(const wchar_t* path, wchar_t* volume, DWORD volumeSize) override;
    BOOL DiskFreeSpace(const wchar_t* root, DWORD* sectorsPerCluster, DWORD* bytesPerSector, DWORD* freeClusters,
                       DWORD* totalClusters) override;
    BOOL DiskFreeSpaceEx(const wchar_t* root, ULARGE_INTEGER* freeBytesToCaller, ULARGE_INTEGER* totalBytes) override;
    void SystemVersion(DWORD& major, DWORD& minor) override;
    DWORD FileAttributes(const wchar_t* path) override;
    UniqueFile OpenExisting(const wchar_t* path, DWORD access, DWORD share, DWORD flags) override;
    BOOL FileSize(HANDLE file, ULONGLONG& size) override;
    BOOL MovePointer(HANDLE file, ULONGLONG offset) override;
    BOOL Read(HANDLE file, void* buffer, DWORD size, DWORD& read) override;
    BOOL Write(HANDLE file, const void* data, DWORD size, DWORD& written) override;
    BOOL Flush(HANDLE file) override;
    BOOL DeviceControl(HANDLE device, DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                       DWORD* returned) override;
};

// The running system's calls.
IFileSystemApi& SystemFileSystemApi() noexcept;

} // namespace qs
