#pragma once
// Whether a file opened for destruction is a file of its own: not a link that leads elsewhere and
// not one of several names of the same data. Overwriting through a link would destroy the file it
// points to, and overwriting one name of a hard-linked file would destroy the content every other
// name shows.
#include <windows.h>

namespace qs
{

// ERROR_STOPPED_ON_SYMLINK, which the mingw-w64 headers lack.
constexpr DWORD kWin32StoppedOnSymlink = 681;
// A path that is a link: a reparse point (symbolic link, junction, mount point), or under Wine a
// Unix symbolic link, which looks like the file it points to ("The create operation stopped after
// reaching a symbolic link").
constexpr HRESULT kErrorPathIsLink = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_WIN32, kWin32StoppedOnSymlink);
// A file with more than one name (hard links) ("Too many links").
constexpr HRESULT kErrorFileHasOtherNames = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_WIN32, ERROR_TOO_MANY_LINKS);

// Checks the file open as handle, which was opened through path without following a reparse point
// (FILE_FLAG_OPEN_REPARSE_POINT): S_OK when path names the file itself and the file has no other
// name; kErrorPathIsLink, kErrorFileHasOtherNames, or the error that kept the check from being made.
// Everything is read from the handle itself, and the path's own entry from its folder.
HRESULT CheckFileHasOneName(const wchar_t* path, HANDLE file) noexcept;

// The same for path itself, opened here for reading its attributes only: what the shredder will
// say of it, for a client that warns before shredding. The error of the open when it fails.
HRESULT CheckPathHasOneName(const wchar_t* path) noexcept;

} // namespace qs
