#include "filesystem/LinkRules.h"

namespace qs
{
namespace
{

constexpr std::wstring_view kExtendedPrefix = L"\\\\?\\";
constexpr std::wstring_view kExtendedUncPrefix = L"\\\\?\\UNC\\";

bool IsSeparator(wchar_t c) noexcept { return c == L'\\' || c == L'/'; }

// Where the root of a full path ends: after "C:\", "\\?\C:\", "\\server\share\" or
// "\\?\UNC\server\share\".
size_t RootLength(std::wstring_view path) noexcept
{
    size_t start = 0;
    bool unc = false;
    if (path.starts_with(kExtendedUncPrefix))
    {
        start = kExtendedUncPrefix.size();
        unc = true;
    }
    else if (path.starts_with(kExtendedPrefix))
    {
        start = kExtendedPrefix.size();
    }
    else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]))
    {
        start = 2;
        unc = true;
    }
    if (!unc)
    {
        const size_t colon = path.find(L':', start);
        if (colon == std::wstring_view::npos)
            return start;
        return colon + 1 < path.size() && IsSeparator(path[colon + 1]) ? colon + 2 : colon + 1;
    }
    // Server and share.
    size_t position = start;
    for (int part = 0; part < 2 && position < path.size(); ++part)
    {
        while (position < path.size() && !IsSeparator(path[position]))
            ++position;
        if (position < path.size())
            ++position;
    }
    return position;
}

} // namespace

FolderAndName SplitFolderAndName(std::wstring_view fullPath)
{
    const size_t root = RootLength(fullPath);
    if (fullPath.size() <= root)
        return {std::wstring(fullPath), {}};
    size_t last = fullPath.size();
    while (last > root && !IsSeparator(fullPath[last - 1]))
        --last;
    std::wstring name(fullPath.substr(last));
    size_t folderEnd = last;
    while (folderEnd > root && IsSeparator(fullPath[folderEnd - 1]))
        --folderEnd;
    return {std::wstring(fullPath.substr(0, folderEnd)), std::move(name)};
}

std::wstring ComparableFinalPath(std::wstring_view finalPath)
{
    std::wstring path;
    if (finalPath.starts_with(kExtendedUncPrefix))
        path = L"\\\\" + std::wstring(finalPath.substr(kExtendedUncPrefix.size()));
    else if (finalPath.starts_with(kExtendedPrefix))
        path = finalPath.substr(kExtendedPrefix.size());
    else
        path = finalPath;

    std::wstring comparable;
    comparable.reserve(path.size());
    size_t position = 0;
    while (position <= path.size())
    {
        size_t end = path.find(L'\\', position);
        if (end == std::wstring::npos)
            end = path.size();
        std::wstring_view name = std::wstring_view(path).substr(position, end - position);
        while (!name.empty() && name != L".." && EndsWithDotOrSpace(name))
            name.remove_suffix(1);
        comparable += name;
        if (end < path.size())
            comparable += L'\\';
        position = end + 1;
    }
    return comparable;
}

bool FinalPathIsNamedEntry(std::wstring_view fileFinalPath, std::wstring_view folderFinalPath, std::wstring_view name)
{
    if (name.empty())
        return false;
    std::wstring expected(folderFinalPath);
    if (!expected.empty() && !IsSeparator(expected.back()))
        expected += L'\\';
    expected += name;
    return ComparableFinalPath(fileFinalPath) == ComparableFinalPath(expected);
}

bool EndsWithDotOrSpace(std::wstring_view name) noexcept
{
    return !name.empty() && (name.back() == L'.' || name.back() == L' ');
}

std::wstring ExtendedLengthPath(std::wstring_view fullPath)
{
    if (fullPath.starts_with(kExtendedPrefix))
        return std::wstring(fullPath);
    if (fullPath.size() >= 2 && IsSeparator(fullPath[0]) && IsSeparator(fullPath[1]))
        return std::wstring(kExtendedUncPrefix) + std::wstring(fullPath.substr(2));
    return std::wstring(kExtendedPrefix) + std::wstring(fullPath);
}

} // namespace qs
