#pragma once
// The plain rules behind telling whether a file opened by a path is the file that path names:
// where a path's folder ends and its last name begins, how final paths of handles compare, and
// which names are written only in the "\\?\" form. Nothing here asks the system anything.
#include <string>
#include <string_view>

namespace qs
{

struct FolderAndName
{
    std::wstring folder; // keeps its trailing separator only when it is a root: "C:\", "\\?\C:\"
    std::wstring name;   // empty when the path ends with a separator or is only a root
};

// Splits a full path (drive, UNC or "\\?\" form) at its last separator.
FolderAndName SplitFolderAndName(std::wstring_view fullPath);

// "\\?\C:\a" and "\\?\UNC\server\share\a" as "C:\a" and "\\server\share\a", with the dots and spaces
// that end each name removed: under Wine the final path of a handle drops them, so both sides of a
// comparison are brought to this form.
std::wstring ComparableFinalPath(std::wstring_view finalPath);

// True when the file's final path is folderFinalPath + "\" + name, that is, when the handle opened
// through folder\name reached the entry of that name rather than what a link there points to.
// Names compare exactly: a Unix folder can hold names that differ only in case.
bool FinalPathIsNamedEntry(std::wstring_view fileFinalPath, std::wstring_view folderFinalPath, std::wstring_view name);

// A name ending with a dot or a space: Win32 drops those unless the path has the "\\?\" form, and
// under Wine the final path of its handle loses them, so another entry may compare equal to it.
bool EndsWithDotOrSpace(std::wstring_view name) noexcept;

// The "\\?\" form of a full path: "C:\a" -> "\\?\C:\a", "\\server\s\a" -> "\\?\UNC\server\s\a";
// a path already in that form comes back unchanged.
std::wstring ExtendedLengthPath(std::wstring_view fullPath);

} // namespace qs
