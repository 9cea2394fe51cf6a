#pragma once
// Unix programs started from a test. Under Wine a Windows program can start one (CreateProcessW on
// "Z:\bin\sh"), which makes what Win32 cannot: symbolic links (CreateSymbolicLinkW makes nothing)
// and names Windows cannot write (a backslash, bytes that are not UTF-8). Wine gives no handle to
// wait on for such a process, so a command ends by creating a marker file that the test watches for.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "QSFramework/com/Handles.h"

namespace qs::test
{

// Quotes one argument the way CommandLineToArgvW and the C runtime (and Wine, for a Unix program)
// split a command line again.
inline std::wstring QuoteWindowsArgument(const std::wstring& arg)
{
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos)
        return arg;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg)
    {
        if (c == L'\\')
        {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

// A word for sh: 'text', with each ' written as '\''.
inline std::wstring ShellQuote(std::wstring_view text)
{
    std::wstring quoted = L"'";
    for (const wchar_t c : text)
        quoted += c == L'\'' ? std::wstring(L"'\\''") : std::wstring(1, c);
    return quoted + L"'";
}

// "Z:\a\b" as the Unix path "/a/b" (Wine maps the Unix root to Z:); empty for a path not on Z:.
inline std::wstring UnixPathOf(const std::wstring& path)
{
    if (path.size() < 3 || (path[0] != L'Z' && path[0] != L'z') || path[1] != L':' || path[2] != L'\\')
        return {};
    std::wstring unix = path.substr(2);
    for (wchar_t& c : unix)
        c = c == L'\\' ? L'/' : c;
    return unix;
}

// Waits until path exists (or, with gone, no longer exists); false after timeoutMs.
inline bool WaitForPath(const std::wstring& path, bool gone = false, DWORD timeoutMs = 20000)
{
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;)
    {
        const bool exists = ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
        if (exists != gone)
            return true;
        if (::GetTickCount64() > deadline)
            return false;
        ::Sleep(10);
    }
}

// Runs `sh -c command` in the Unix folder of workFolder (a folder on Z:) and waits until it has
// run: the command is followed by the creation of a marker file there, which is then removed.
// Fails when the command fails or does not end in time.
inline ::testing::AssertionResult RunUnixCommand(const std::wstring& workFolder, const std::wstring& command)
{
    static LONG counter = 0;
    const std::wstring marker = L".unix-command-done-" + std::to_wstring(::InterlockedIncrement(&counter));
    const std::wstring unixFolder = UnixPathOf(workFolder);
    if (unixFolder.empty())
        return ::testing::AssertionFailure() << "a Unix command needs a folder on Z:";
    const std::wstring script = L"cd " + ShellQuote(unixFolder) + L" && { " + command + L"; } && : > " + marker;
    std::wstring commandLine = L"Z:\\bin\\sh -c " + QuoteWindowsArgument(script);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(L"Z:\\bin\\sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &started))
        return ::testing::AssertionFailure() << "cannot start /bin/sh, error " << ::GetLastError();
    UniqueHandle process(started.hProcess);
    UniqueHandle thread(started.hThread);
    const std::wstring markerPath = workFolder + L"\\" + marker;
    if (!WaitForPath(markerPath))
        return ::testing::AssertionFailure() << "the Unix command failed or did not end in time";
    ::DeleteFileW(markerPath.c_str());
    return ::testing::AssertionSuccess();
}

} // namespace qs::test
