#pragma once
// A volume as a compression test describes it: its flags (by default a volume that compresses
// files, which Wine's volumes do not) and the compression state its files report. The files
// themselves are opened for real; the fake records what the code asked.
#include <windows.h>
#include <winioctl.h>

#include <optional>
#include <string>
#include <vector>

#include "filesystem/FileSystemApi.h"

namespace qs::test
{

class CompressingVolume final : public CSystemFileSystemApi
{
public:
    std::optional<DWORD> volumeFlags = FILE_FILE_COMPRESSION; // nothing: the flags cannot be read
    DWORD getError = ERROR_SUCCESS;
    DWORD getReturned = sizeof(USHORT);
    USHORT currentState = COMPRESSION_FORMAT_NONE;
    DWORD setError = ERROR_SUCCESS;

    std::vector<std::wstring> rootsAsked;
    int getCalls = 0;
    std::vector<USHORT> statesSet;

    BOOL VolumeInformation(const wchar_t* root, DWORD* flags, wchar_t* fileSystemName, DWORD nameSize) override
    {
        rootsAsked.emplace_back(root);
        if (!volumeFlags)
            return Fail(ERROR_PATH_NOT_FOUND);
        if (flags)
            *flags = *volumeFlags;
        if (fileSystemName && nameSize > 0)
            fileSystemName[0] = L'\0';
        return TRUE;
    }

    BOOL DeviceControl(HANDLE file, DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                       DWORD* returned) override
    {
        *returned = 0;
        if (file == INVALID_HANDLE_VALUE || file == nullptr)
            return Fail(ERROR_INVALID_HANDLE);
        if (code == FSCTL_GET_COMPRESSION)
        {
            ++getCalls;
            if (getError != ERROR_SUCCESS)
                return Fail(getError);
            if (outSize != sizeof(USHORT) || in || inSize)
                return Fail(ERROR_INVALID_PARAMETER);
            *static_cast<USHORT*>(out) = currentState;
            *returned = getReturned;
            return TRUE;
        }
        if (code == FSCTL_SET_COMPRESSION)
        {
            if (inSize != sizeof(USHORT) || out || outSize)
                return Fail(ERROR_INVALID_PARAMETER);
            statesSet.push_back(*static_cast<const USHORT*>(in));
            return setError == ERROR_SUCCESS ? TRUE : Fail(setError);
        }
        return Fail(ERROR_INVALID_FUNCTION);
    }

private:
    static BOOL Fail(DWORD error)
    {
        ::SetLastError(error);
        return FALSE;
    }
};

} // namespace qs::test
