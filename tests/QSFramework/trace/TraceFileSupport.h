#pragma once
// Reading a trace log file back: its bytes, its UTF-16 text and its records.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "QSFramework/com/Handles.h"

namespace qstest
{

inline std::optional<std::vector<BYTE>> ReadBytes(const std::wstring& path)
{
    qs::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    if (!file)
        return std::nullopt;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.Get(), &size))
        return std::nullopt;
    std::vector<BYTE> bytes(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!bytes.empty() && (!::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
                           read != bytes.size()))
        return std::nullopt;
    return bytes;
}

inline std::wstring AsText(const std::vector<BYTE>& bytes, size_t offset = 0)
{
    std::wstring text((bytes.size() - offset) / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), bytes.data() + offset, text.size() * sizeof(wchar_t));
    return text;
}

// The records of a trace file that starts with its byte-order mark, line ends removed.
inline std::vector<std::wstring> RecordsIn(const std::vector<BYTE>& bytes)
{
    std::vector<std::wstring> records;
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE)
    {
        ADD_FAILURE() << "the file does not start with FF FE";
        return records;
    }
    const std::wstring text = AsText(bytes, 2);
    size_t start = 0;
    for (size_t end = text.find(L"\r\n"); end != std::wstring::npos; end = text.find(L"\r\n", start))
    {
        records.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, text.size()) << "the file ends inside a record";
    return records;
}

} // namespace qstest
