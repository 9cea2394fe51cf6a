#pragma once
// Reading and changing the compression state of one file, as the file-operations object does it.
#include <windows.h>

namespace qs
{

// The two platform calls the compression members depend on. Tests stand in for a file system
// that compresses files where the one at hand does not.
class ICompressionPlatform
{
public:
    // GetVolumeInformationW's file-system flags of a volume root such as "C:\"; false with the
    // thread's last error set when they cannot be read.
    virtual bool GetVolumeFlags(const wchar_t* root, DWORD& flags) const noexcept = 0;
    // DeviceIoControl on an open file, without overlap.
    virtual bool DeviceControl(HANDLE file, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                               DWORD& returned) const noexcept = 0;

protected:
    ~ICompressionPlatform() = default;
};

// The calls of the running system.
const ICompressionPlatform& SystemCompressionPlatform() noexcept;

enum class VolumeCompression
{
    Supported,   // the volume's flags have FILE_FILE_COMPRESSION
    Unsupported, // they do not
    Unknown,     // the path has no drive part (UNC, relative) or the flags cannot be read
};

// Asks the volume of the path's drive part, as a root ("C:\"), whether it compresses files.
VolumeCompression QueryVolumeCompression(const wchar_t* path, const ICompressionPlatform& platform) noexcept;

// The compression format of the file (COMPRESSION_FORMAT_*). 0 without asking the file when its
// volume does not compress files; otherwise the file is opened for reading, shared, and asked.
HRESULT ReadCompressionState(const wchar_t* path, const ICompressionPlatform& platform, LONG& state) noexcept;

// Opens the file without sharing and changes its compression format when it differs from state.
// A volume that does not compress files needs nothing for a state other than 0.
HRESULT ChangeCompressionState(const wchar_t* path, USHORT state, const ICompressionPlatform& platform) noexcept;

} // namespace qs
