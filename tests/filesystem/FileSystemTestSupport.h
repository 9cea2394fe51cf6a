#pragma once
// Small helpers the file-system tests share: byte files in a test's own folder, the unused drive
// letters of the test prefix, and wide texts in narrow call records.
#include <windows.h>

#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace qs::test
{

// Creates (or replaces) the file name in folder holding exactly bytes; returns its path.
inline std::wstring WriteBytes(const TempFolder& folder, const std::wstring& name, const std::vector<BYTE>& bytes)
{
    const std::wstring path = folder / name;
    WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
    return path;
}

inline std::vector<BYTE> ReadBytes(const std::wstring& path)
{
    const std::string bytes = ReadFileBytes(path);
    return std::vector<BYTE>(bytes.begin(), bytes.end());
}

// A drive letter from D to Z that nothing is mapped to, or NUL when every one is taken.
inline wchar_t UnusedDriveLetter()
{
    const DWORD drives = ::GetLogicalDrives();
    for (int bit = 25; bit >= 3; --bit)
    {
        if (!(drives & (1u << bit)))
            return static_cast<wchar_t>(L'A' + bit);
    }
    return L'\0';
}

// Call records are narrow texts; the paths in them are ASCII.
inline std::string Narrow(const wchar_t* text)
{
    std::string result;
    for (; text && *text; ++text)
        result += static_cast<char>(*text);
    return result;
}

inline std::string Narrow(const std::wstring& text) { return Narrow(text.c_str()); }

} // namespace qs::test
