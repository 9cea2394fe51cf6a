#pragma once
// Under Wine the Unix root is drive Z:. The launcher asks qsctl to take the files on its command
// line as Unix names: an absolute one ("/home/me/a.txt") as the Windows path of the same file
// ("Z:\home\me\a.txt"), a relative one as it stands. Win32 reads some Unix names as another file:
// it drops a name's trailing dots and spaces ("x." reaches "x") and takes a backslash for a
// separator ("a\b" reaches "a/b"). Such names are written in the "\\?\" form, which Win32 keeps
// as it is, or refused.
#include <string>
#include <string_view>

namespace qsctl
{

// The environment variable by which the launcher asks for the conversion.
inline constexpr wchar_t kUnixPathsVariable[] = L"QSCTL_UNIX_PATHS";

// "/a/b" -> "Z:\a\b"; anything that does not start with "/" comes back unchanged.
std::wstring UnixPathToWindows(std::wstring_view path);

// A file named on the launcher's command line, as qsctl passes it on.
struct FileArgument
{
    std::wstring path;    // the Windows path of exactly that file
    std::wstring problem; // when not empty, why qsctl cannot name the file; path is then unusable
};

// argument: a Unix name, absolute or relative to currentFolder (qsctl's current folder as Windows
// names it). A Windows path ("C:\...", "\\server\...") and the empty text come back unchanged; a
// name that Win32 would read as it is comes back as UnixPathToWindows makes it; one with a name
// ending with a dot or a space in the "\\?\" form, with "." and ".." resolved; one holding a
// backslash is refused.
FileArgument UnixFileArgumentToWindows(std::wstring_view argument, std::wstring_view currentFolder);

} // namespace qsctl
