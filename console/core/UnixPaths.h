#pragma once
// Under Wine the Unix root is drive Z:. The launcher asks qsctl to take absolute Unix paths on
// its command line ("/home/me/a.txt") as the Windows paths of the same files ("Z:\home\me\a.txt").
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qsctl
{

// The environment variable by which the launcher asks for the conversion.
inline constexpr wchar_t kUnixPathsVariable[] = L"QSCTL_UNIX_PATHS";

// "/a/b" -> "Z:\a\b"; anything that does not start with "/" comes back unchanged.
std::wstring UnixPathToWindows(std::wstring_view path);

// Converts every argument that is an absolute Unix path, and the value of "--option=/path".
std::vector<std::wstring> ConvertUnixPathArguments(std::span<const std::wstring> args);

} // namespace qsctl
