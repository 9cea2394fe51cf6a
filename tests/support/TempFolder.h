#pragma once
// A folder of its own for each test under the temporary folder, removed with what is left in it,
// and small file helpers.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "QSFramework/com/Handles.h"
#include "support/UnixCommand.h"

namespace qs::test
{

// Asks for a TempFolder on Z:, where Unix links and names can be made (UnixCommand.h).
struct OnUnixDrive
{
};

class TempFolder
{
public:
    TempFolder() : TempFolder(WindowsTempBase(), false) {}
    // Under the build tree CTest names, on Z:, so the folder's Unix path is its Z: path written
    // with "/" (the Unix path of C: lies inside the Wine prefix). It is removed with `rm -rf`, which
    // removes links rather than what they point to.
    explicit TempFolder(OnUnixDrive) : TempFolder(UnixDriveTempBase(), true) {}
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder()
    {
        if (m_onUnixDrive)
            RemoveWithUnixCommand();
        else
            RemoveTree(m_path);
    }

    const std::wstring& Path() const { return m_path; }
    std::wstring UnixPath() const { return UnixPathOf(m_path); }

    // Runs a shell command in this folder (a folder on Z:); see RunUnixCommand.
    ::testing::AssertionResult RunUnix(const std::wstring& command) const { return RunUnixCommand(m_path, command); }

    // Makes name a Unix symbolic link to target (a path on Z:, or a name relative to this folder)
    // and returns the link's path.
    std::wstring MakeSymbolicLink(std::wstring_view name, const std::wstring& target) const
    {
        const std::wstring unixTarget = target.find(L'\\') == std::wstring::npos ? target : UnixPathOf(target);
        EXPECT_FALSE(unixTarget.empty()) << "a link target must be on Z:";
        EXPECT_TRUE(RunUnix(L"ln -s " + ShellQuote(unixTarget) + L" " + ShellQuote(name)));
        return *this / name;
    }
    std::wstring operator/(std::wstring_view name) const { return m_path + L"\\" + std::wstring(name); }

    // Writes a file of the given bytes and returns its path.
    std::wstring WriteFile(std::wstring_view name, std::string_view bytes) const
    {
        const std::wstring path = *this / name;
        UniqueFile file(
            ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        return path;
    }

private:
    TempFolder(const std::wstring& base, bool onUnixDrive) : m_onUnixDrive(onUnixDrive)
    {
        static LONG counter = 0;
        m_path = base + L"qs-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                 std::to_wstring(::InterlockedIncrement(&counter));
        ::CreateDirectoryW(m_path.c_str(), nullptr);
    }

    static std::wstring WindowsTempBase()
    {
        wchar_t base[MAX_PATH];
        ::GetTempPathW(MAX_PATH, base);
        return base;
    }

    static std::wstring UnixDriveTempBase()
    {
        wchar_t build[MAX_PATH] = {};
        const DWORD length = ::GetEnvironmentVariableW(L"QS_BUILD_DIR", build, MAX_PATH);
        std::wstring base =
            length > 0 && length < MAX_PATH && build[0] == L'/' ? L"Z:" + std::wstring(build) : L"Z:/tmp";
        std::replace(base.begin(), base.end(), L'/', L'\\');
        base += L"\\test-temp";
        ::CreateDirectoryW(base.c_str(), nullptr);
        return base + L"\\";
    }

    void RemoveWithUnixCommand() const
    {
        const std::wstring unixFolder = UnixPath();
        if (unixFolder.find(L"/qs-test-") == std::wstring::npos)
            return;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION started{};
        std::wstring commandLine = L"Z:\\bin\\rm -rf " + QuoteWindowsArgument(unixFolder);
        if (::CreateProcessW(L"Z:\\bin\\rm", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &started))
        {
            UniqueHandle process(started.hProcess);
            UniqueHandle thread(started.hThread);
            EXPECT_TRUE(WaitForPath(m_path, true)) << "the test folder was not removed";
        }
    }

    // Never enters or deletes through a link to a folder (a reparse point).
    static void RemoveTree(const std::wstring& folder)
    {
        WIN32_FIND_DATAW entry;
        UniqueFind find(::FindFirstFileW((folder + L"\\*").c_str(), &entry));
        if (find)
        {
            do
            {
                const std::wstring name = entry.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                    continue;
                const std::wstring path = folder + L"\\" + name;
                ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(path);
                else
                    ::DeleteFileW(path.c_str());
            } while (::FindNextFileW(find.Get(), &entry));
        }
        find.Reset();
        ::RemoveDirectoryW(folder.c_str());
    }

    std::wstring m_path;
    bool m_onUnixDrive = false;
};

inline bool FileExists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline void WriteFileBytes(const std::wstring& path, std::string_view bytes)
{
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(file) << "cannot create the file, error " << ::GetLastError();
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    ASSERT_EQ(written, bytes.size());
}

// The content of a file, or nothing useful and a failed assertion when it cannot be read.
inline std::string ReadFileBytes(const std::wstring& path)
{
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(file) << "cannot open the file, error " << ::GetLastError();
    std::string bytes;
    char chunk[4096];
    DWORD read = 0;
    while (file && ::ReadFile(file.Get(), chunk, sizeof(chunk), &read, nullptr) && read > 0)
        bytes.append(chunk, read);
    return bytes;
}

inline UniqueBstr Bstr(const std::wstring& text) { return UniqueBstr(::SysAllocString(text.c_str())); }

} // namespace qs::test
