#pragma once
// Answers the volume and drive helpers' file-system calls for a volume and disks the test
// describes, and writes down each call. Devices open as event handles (real, closable handles)
// that remember their path, so a device control knows which device it was sent to. File calls go
// to the running system.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FileSystemTestSupport.h"
#include "filesystem/FileSystemApi.h"

namespace qs::test
{

inline std::string Hex(DWORD value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%lx", static_cast<unsigned long>(value));
    return text;
}

class FakeVolumes final : public CSystemFileSystemApi
{
public:
    struct FreeSpace
    {
        DWORD sectorsPerCluster;
        DWORD bytesPerSector;
        DWORD freeClusters;
        DWORD totalClusters;
    };
    struct FreeSpaceEx
    {
        ULONGLONG freeBytesToCaller;
        ULONGLONG totalBytes;
    };
    // A device control answer: fills out and returned, or sets the last error and returns FALSE.
    using Control = std::function<BOOL(const std::wstring& device, DWORD code, const void* in, DWORD inSize, void* out,
                                       DWORD outSize, DWORD* returned)>;

    // Each answer is missing (the call fails with the matching error) unless the test sets it.
    std::optional<std::wstring> fileSystemName;
    DWORD volumeInformationError = ERROR_PATH_NOT_FOUND;
    std::optional<std::wstring> dosDeviceTarget;
    std::optional<std::wstring> volumePath;
    std::optional<FreeSpace> freeSpace;
    DWORD freeSpaceError = ERROR_PATH_NOT_FOUND;
    std::optional<FreeSpaceEx> freeSpaceEx;
    DWORD freeSpaceExError = ERROR_PATH_NOT_FOUND;
    DWORD majorVersion = 6;
    DWORD minorVersion = 1;
    std::map<std::wstring, DWORD> openErrors; // devices that fail to open, with their error
    Control control;                          // unset: every device control fails with ERROR_NOT_SUPPORTED

    std::vector<std::string> calls;

    BOOL VolumeInformation(const wchar_t* root, DWORD* flags, wchar_t* fileSystemName_, DWORD nameSize) override
    {
        calls.push_back("volume-info " + Narrow(root) + " " + std::to_string(nameSize));
        if (!fileSystemName)
            return Fail(volumeInformationError);
        if (flags)
            *flags = 0;
        if (fileSystemName_)
            wcsncpy_s(fileSystemName_, nameSize, fileSystemName->c_str(), _TRUNCATE);
        return TRUE;
    }

    DWORD DosDevice(const wchar_t* deviceName, wchar_t* target, DWORD targetSize) override
    {
        calls.push_back("dos-device " + Narrow(deviceName) + " " + std::to_string(targetSize));
        if (!dosDeviceTarget)
            return Fail(ERROR_FILE_NOT_FOUND);
        wcsncpy_s(target, targetSize, dosDeviceTarget->c_str(), _TRUNCATE);
        return static_cast<DWORD>(dosDeviceTarget->size() + 2);
    }

    BOOL VolumePathName(const wchar_t* path, wchar_t* volume, DWORD volumeSize) override
    {
        calls.push_back("volume-path " + Narrow(path) + " " + std::to_string(volumeSize));
        if (!volumePath)
            return Fail(ERROR_INVALID_PARAMETER);
        wcsncpy_s(volume, volumeSize, volumePath->c_str(), _TRUNCATE);
        return TRUE;
    }

    BOOL DiskFreeSpace(const wchar_t* root, DWORD* sectorsPerCluster, DWORD* bytesPerSector, DWORD* freeClusters,
                       DWORD* totalClusters) override
    {
        calls.push_back("free-space " + Narrow(root));
        if (!freeSpace)
            return Fail(freeSpaceError);
        *sectorsPerCluster = freeSpace->sectorsPerCluster;
        *bytesPerSector = freeSpace->bytesPerSector;
        *freeClusters = freeSpace->freeClusters;
        *totalClusters = freeSpace->totalClusters;
        return TRUE;
    }

    BOOL DiskFreeSpaceEx(const wchar_t* root, ULARGE_INTEGER* freeBytesToCaller, ULARGE_INTEGER* totalBytes) override
    {
        calls.push_back("free-space-ex " + Narrow(root));
        if (!freeSpaceEx)
            return Fail(freeSpaceExError);
        freeBytesToCaller->QuadPart = freeSpaceEx->freeBytesToCaller;
        totalBytes->QuadPart = freeSpaceEx->totalBytes;
        return TRUE;
    }

    void SystemVersion(DWORD& major, DWORD& minor) override
    {
        major = majorVersion;
        minor = minorVersion;
    }

    UniqueFile OpenExisting(const wchar_t* path, DWORD access, DWORD share, DWORD flags) override
    {
        calls.push_back("open " + Narrow(path) + " " + Hex(access) + " " + Hex(share) + " " + Hex(flags));
        const auto error = openErrors.find(path);
        if (error != openErrors.end())
        {
            ::SetLastError(error->second);
            return UniqueFile();
        }
        UniqueFile device(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        m_devices[device.Get()] = path;
        return device;
    }

    BOOL DeviceControl(HANDLE device, DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                       DWORD* returned) override
    {
        const std::wstring& path = m_devices.at(device);
        calls.push_back("control " + Narrow(path) + " " + Hex(code) + " " + std::to_string(inSize) + " " +
                        std::to_string(outSize));
        *returned = 0;
        if (!control)
            return Fail(ERROR_NOT_SUPPORTED);
        return control(path, code, in, inSize, out, outSize, returned);
    }

    // The calls that begin with prefix.
    std::vector<std::string> CallsOf(const std::string& prefix) const
    {
        std::vector<std::string> matching;
        for (const std::string& call : calls)
        {
            if (call.rfind(prefix, 0) == 0)
                matching.push_back(call);
        }
        return matching;
    }

    static BOOL Fail(DWORD error)
    {
        ::SetLastError(error);
        return FALSE;
    }

private:
    std::map<HANDLE, std::wstring> m_devices;
};

} // namespace qs::test
