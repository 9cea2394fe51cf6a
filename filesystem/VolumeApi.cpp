#include "filesystem/VolumeApi.h"

namespace qs
{
namespace
{

class CSystemVolumeApi final : public IVolumeApi
{
public:
    BOOL VolumeInformation(const wchar_t* root, wchar_t* fileSystemName, DWORD nameSize) override
    {
        return ::GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, fileSystemName, nameSize);
    }

    DWORD DosDevice(const wchar_t* deviceName, wchar_t* target, DWORD targetSize) override
    {
        return ::QueryDosDeviceW(deviceName, target, targetSize);
    }

    BOOL VolumePathName(const wchar_t* path, wchar_t* volume, DWORD volumeSize) override
    {
        return ::GetVolumePathNameW(path, volume, volumeSize);
    }

    BOOL DiskFreeSpace(const wchar_t* root, DWORD* sectorsPerCluster, DWORD* bytesPerSector, DWORD* freeClusters,
                       DWORD* totalClusters) override
    {
        return ::GetDiskFreeSpaceW(root, sectorsPerCluster, bytesPerSector, freeClusters, totalClusters);
    }

    BOOL DiskFreeSpaceEx(const wchar_t* root, ULARGE_INTEGER* freeBytesToCaller, ULARGE_INTEGER* totalBytes) override
    {
        return ::GetDiskFreeSpaceExW(root, freeBytesToCaller, totalBytes, nullptr);
    }

    void SystemVersion(DWORD& major, DWORD& minor) override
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

    UniqueFile OpenDevice(const wchar_t* path, DWORD access, DWORD share, DWORD flags) override
    {
        return UniqueFile(::CreateFileW(path, access, share, nullptr, OPEN_EXISTING, flags, nullptr));
    }

    BOOL DeviceControl(HANDLE device, DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                       DWORD* returned) override
    {
        return ::DeviceIoControl(device, code, const_cast<void*>(in), inSize, out, outSize, returned, nullptr);
    }
};

} // namespace

IVolumeApi& SystemVolumeApi() noexcept
{
    static CSystemVolumeApi api;
    return api;
}

} // namespace qs
