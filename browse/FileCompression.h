#pragma once
// Reading and changing the compression state of one file, as the file-operations object does it.
// The volume's flags and the compression requests go through the file-system seam, so tests can
// stand in for a file system that compresses files where the one at hand does not.
#include <windows.h>

#include "filesystem/FileSystemApi.h"

namespace qs
{

enum class VolumeCompression
{
    Supported,   // the volume's flags have FILE_FILE_COMPRESSION
    Unsupported, // they do not
    Unknown,     // the path has no drive part (UNC, relative) or the flags cannot be read
};

// Asks the volume of the path's drive part, as a root ("C:\"), whether it compresses files.
VolumeCompression QueryVolumeCompression(const wchar_t* path, IFileSystemApi& fs = SystemFileSystemApi()) noexcept;

// The compression format of the file (COMPRESSION_FORMAT_*). 0 without asking the file when its
// volume does not compress files; otherwise the file is opened for reading, shared, and asked.
HRESULT ReadCompressionState(const wchar_t* path, LONG& state, IFileSystemApi& fs = SystemFileSystemApi()) noexcept;

// Opens the file without sharing and changes its compression format when it differs from state.
// A volume that does not compress files needs nothing for a state other than 0.
HRESULT ChangeCompressionState(const wchar_t* path, USHORT state, IFileSystemApi& fs = SystemFileSystemApi()) noexcept;

} // namespace qs
