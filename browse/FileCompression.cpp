#include "browse/FileCompression.h"

#include <winioctl.h>

#include <cstdlib>

#include "QSFramework/com/HResult.h"
#include "QSFramework/com/Handles.h"

namespace qs
{
namespace
{

HRESULT QueryFileCompression(HANDLE file, IFileSystemApi& fs, USHORT& state) noexcept
{
    DWORD returned = 0;
    RETURN_IF_WIN32_BOOL_FALSE(
        fs.DeviceControl(file, FSCTL_GET_COMPRESSION, nullptr, 0, &state, sizeof(state), &returned));
    RETURN_HR_IF(E_FAIL, returned == 0);
    return S_OK;
}

} // namespace

VolumeCompression QueryVolumeCompression(const wchar_t* path, IFileSystemApi& fs) noexcept
{
    // "C:" alone names the current folder of drive C, which is a volume root only by chance: the
    // volume is asked through its root "C:\".
    wchar_t root[4] = {};
    if (::_wsplitpath_s(path, root, 3, nullptr, 0, nullptr, 0, nullptr, 0) != 0 || root[0] == L'\0')
        return VolumeCompression::Unknown;
    root[2] = L'\\';
    DWORD flags = 0;
    if (!fs.VolumeInformation(root, &flags, nullptr, 0))
        return VolumeCompression::Unknown;
    return (flags & FILE_FILE_COMPRESSION) ? VolumeCompression::Supported : VolumeCompression::Unsupported;
}

HRESULT ReadCompressionState(const wchar_t* path, LONG& state, IFileSystemApi& fs) noexcept
{
    state = COMPRESSION_FORMAT_NONE;
    // Where the volume's answer is unknown the file itself is asked.
    if (QueryVolumeCompression(path, fs) == VolumeCompression::Unsupported)
        return S_OK;
    // Without backup semantics a folder cannot be opened: its state is not read.
    UniqueFile file(
        ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    RETURN_LAST_ERROR_IF(!file);
    USHORT current = COMPRESSION_FORMAT_NONE;
    RETURN_IF_FAILED(QueryFileCompression(file.Get(), fs, current));
    state = current;
    return S_OK;
}

HRESULT ChangeCompressionState(const wchar_t* path, USHORT state, IFileSystemApi& fs) noexcept
{
    if (state != COMPRESSION_FORMAT_NONE && QueryVolumeCompression(path, fs) == VolumeCompression::Unsupported)
        return S_OK;
    UniqueFile file(::CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    RETURN_LAST_ERROR_IF(!file);
    USHORT current = COMPRESSION_FORMAT_NONE;
    RETURN_IF_FAILED(QueryFileCompression(file.Get(), fs, current));
    if (current == state)
        return S_OK;
    DWORD returned = 0;
    RETURN_IF_WIN32_BOOL_FALSE(
        fs.DeviceControl(file.Get(), FSCTL_SET_COMPRESSION, &state, sizeof(state), nullptr, 0, &returned));
    return S_OK;
}

} // namespace qs
