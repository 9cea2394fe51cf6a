#pragma once
// A folder of its own under the temp folder for one test, with the files the test needs; removed
// with everything in it when the test ends.
#include <windows.h>

#include <gtest/gtest.h>

#include "QSFramework/Handles.h"

#include <string>
#include <vector>

namespace qs::test
{

class TempFolder
{
public:
    TempFolder()
    {
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("qsfs_") + test->test_suite_name() + "_" + test->name();
        for (char& c : name)
        {
            if (c == '/')
                c = '_';
        }
        m_path = temp + std::wstring(name.begin(), name.end()) + L"_" + std::to_wstring(::GetCurrentProcessId());
        ::CreateDirectoryW(m_path.c_str(), nullptr);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() { RemoveAll(); }

    const std::wstring& Path() const { return m_path; }
    std::wstring File(const std::wstring& name) const { return m_path + L"\\" + name; }

    // Creates (or replaces) a file holding exactly bytes.
    std::wstring WriteFile(const std::wstring& name, const std::vector<BYTE>& bytes) const
    {
        const std::wstring path = File(name);
        const UniqueFile file(
            ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        EXPECT_TRUE(file.IsValid()) << "cannot create the test file";
        DWORD written = 0;
        if (!bytes.empty())
        {
            EXPECT_TRUE(::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
        }
        return path;
    }

private:
    void RemoveAll() const
    {
        WIN32_FIND_DATAW entry{};
        const UniqueFind find(::FindFirstFileW((m_path + L"\\*").c_str(), &entry));
        if (find)
        {
            do
            {
                const std::wstring path = File(entry.cFileName);
                ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileW(path.c_str());
            } while (::FindNextFileW(find.Get(), &entry));
        }
        ::RemoveDirectoryW(m_path.c_str());
    }

    std::wstring m_path;
};

inline bool FileExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The whole content of a file that nobody holds exclusively.
inline std::vector<BYTE> ReadWholeFile(const std::wstring& path)
{
    std::vector<BYTE> bytes;
    const UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
    if (!file)
        return bytes;
    LARGE_INTEGER size{};
    ::GetFileSizeEx(file.Get(), &size);
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!bytes.empty())
        ::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    bytes.resize(read);
    return bytes;
}

} // namespace qs::test
