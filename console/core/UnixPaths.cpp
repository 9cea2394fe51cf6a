#include "console/core/UnixPaths.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace qsctl
{
namespace
{

std::vector<std::wstring_view> SplitAt(std::wstring_view text, wchar_t separator)
{
    std::vector<std::wstring_view> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start));
        if (end == std::wstring_view::npos)
            return parts;
        start = end + 1;
    }
}

bool IsWindowsPath(std::wstring_view argument)
{
    const bool drive = argument.size() >= 3 && std::iswalpha(argument[0]) && argument[1] == L':' &&
                       (argument[2] == L'\\' || argument[2] == L'/');
    return drive || argument.starts_with(L"\\\\");
}

// Win32 would drop what ends this name ("." and ".." are no names of their own).
bool LosesItsEnd(std::wstring_view name)
{
    return name != L"." && name != L".." && !name.empty() && (name.back() == L'.' || name.back() == L' ');
}

// The "\\?\" form of a full Windows path, its "." and ".." resolved as Win32 would.
std::wstring ExactForm(std::wstring_view full)
{
    std::wstring_view rest = full;
    std::wstring prefix = L"\\\\?\\";
    size_t rootParts = 1; // "C:"
    if (rest.starts_with(L"\\\\?\\UNC\\"))
    {
        rest.remove_prefix(8);
        prefix = L"\\\\?\\UNC\\";
        rootParts = 2; // server and share
    }
    else if (rest.starts_with(L"\\\\?\\"))
    {
        rest.remove_prefix(4);
    }
    else if (rest.starts_with(L"\\\\"))
    {
        rest.remove_prefix(2);
        prefix = L"\\\\?\\UNC\\";
        rootParts = 2;
    }
    const std::vector<std::wstring_view> parts = SplitAt(rest, L'\\');
    std::vector<std::wstring_view> names;
    for (size_t index = rootParts; index < parts.size(); ++index)
    {
        const std::wstring_view name = parts[index];
        if (name.empty() || name == L".")
            continue;
        if (name == L"..")
        {
            if (!names.empty())
                names.pop_back();
            continue;
        }
        names.push_back(name);
    }
    std::wstring path = prefix;
    for (size_t index = 0; index < rootParts && index < parts.size(); ++index)
        path += std::wstring(parts[index]) + L"\\";
    for (size_t index = 0; index < names.size(); ++index)
        path += std::wstring(names[index]) + (index + 1 < names.size() ? L"\\" : L"");
    return path;
}

} // namespace

std::wstring UnixPathToWindows(std::wstring_view path)
{
    if (path.empty() || path.front() != L'/')
        return std::wstring(path);
    std::wstring windows = L"Z:" + std::wstring(path);
    std::replace(windows.begin(), windows.end(), L'/', L'\\');
    return windows;
}

FileArgument UnixFileArgumentToWindows(std::wstring_view argument, std::wstring_view currentFolder)
{
    if (argument.empty() || IsWindowsPath(argument))
        return {std::wstring(argument), {}};
    if (argument.find(L'\\') != std::wstring_view::npos)
    {
        return {{},
                L"cannot name '" + std::wstring(argument) +
                    L"': Windows reads the backslash in it as a folder separator and would reach another file; "
                    L"rename the file to use qsctl on it"};
    }
    const std::vector<std::wstring_view> names = SplitAt(argument, L'/');
    if (std::none_of(names.begin(), names.end(), LosesItsEnd))
        return {UnixPathToWindows(argument), {}};
    std::wstring windows(argument);
    std::replace(windows.begin(), windows.end(), L'/', L'\\');
    if (argument.front() == L'/')
        return {ExactForm(L"Z:" + windows), {}};
    return {ExactForm(std::wstring(currentFolder) + L"\\" + windows), {}};
}

} // namespace qsctl
