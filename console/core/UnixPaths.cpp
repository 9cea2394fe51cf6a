#include "console/core/UnixPaths.h"

#include <algorithm>

namespace qsctl
{

std::wstring UnixPathToWindows(std::wstring_view path)
{
    if (path.empty() || path.front() != L'/')
        return std::wstring(path);
    std::wstring windows = L"Z:" + std::wstring(path);
    std::replace(windows.begin(), windows.end(), L'/', L'\\');
    return windows;
}

std::vector<std::wstring> ConvertUnixPathArguments(std::span<const std::wstring> args)
{
    std::vector<std::wstring> converted;
    converted.reserve(args.size());
    for (const std::wstring& arg : args)
    {
        const std::size_t equals = arg.find(L'=');
        if (arg.starts_with(L"--") && equals != std::wstring::npos)
            converted.push_back(arg.substr(0, equals + 1) + UnixPathToWindows(std::wstring_view(arg).substr(equals + 1)));
        else
            converted.push_back(UnixPathToWindows(arg));
    }
    return converted;
}

} // namespace qsctl
