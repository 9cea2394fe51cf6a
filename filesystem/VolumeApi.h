#pragma once
// The system calls the volume and drive helpers make, behind one small interface so that tests can
// answer for a volume or a disk the test machine does not have. Each member behaves as the Win32
// call it is named after: a failure returns FALSE (or zero, or an empty handle) and leaves its
// reason in the thread's last error.
#include <windows.h>

#include "QSFramework/com/Handles.h"

namespace qs
{

class IVolumeApi
{
public:
    // GetVolumeInformationW, asking only for the file-system name.
    virtual BOOL VolumeInformation(const wchar_t* root, wchar_t* fileSystemName, DWORD nameSize) = 0;
    // QueryDosDeviceW.
    virtual DWORD DosDevice(const wchar_t* deviceName, wchar_t* target, DWORD targetSize) = 0;
    // GetVolumePathNameW.
    virtual BOOL VolumePathName(const wchar_t* path, wchar_t* volume, DWORD volumeSize) = 0;
    // GetDiskFreeSpaceW.
    virtual BOOL DiskFreeSpace(const wchar_t* root, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                               DWORD* freeClusters, DWORD* totalClusters) = 0;
    // GetDiskFreeSpaceExW, without the total free bytes.
    virtual BOOL DiskFreeSpaceEx(const wchar_t* root, ULARGE_INTEGER* freeBytesToCaller, ULARGE_INTEGER* totalBytes) = 0;
    // The major and minor version of the running system.
    virtual void SystemVersion(DWORD& major, DWORD& minor) = 0;
    // CreateFileW with OPEN_EXISTING and no security attributes.
    virtual UniqueFile OpenDevice(const wchar_t* path, DWORD access, DWORD share, DWORD flags) = 0;
    // DeviceIoControl, synchronous.
    virtual BOOL DeviceControl(HANDLE device, DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                               DWORD* returned) = 0;

protected:
    ~IVolumeApi() = default;
};

// The running system's answers.
IVolumeApi& SystemVolumeApi() noexcept;

} // namespace qs
