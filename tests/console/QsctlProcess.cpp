#include "QsctlProcess.h"

#include <gtest/gtest.h>

#include <thread>

#include "QSFramework/com/Handles.h"
#include "console/core/ConsoleStream.h"
#include "console/core/UnixPaths.h"
#include "support/UnixCommand.h"

namespace
{

std::string ReadAll(HANDLE pipe)
{
    std::string data;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(pipe, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        data.append(buffer, read);
    return data;
}

// This process's environment with the extra entries appended, as CreateProcessW takes it.
std::wstring EnvironmentBlock(const std::vector<std::wstring>& extra)
{
    std::wstring block;
    wchar_t* strings = ::GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; entry && *entry; entry += wcslen(entry) + 1)
        block.append(entry).push_back(L'\0');
    if (strings)
        ::FreeEnvironmentStringsW(strings);
    for (const std::wstring& entry : extra)
        block.append(entry).push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

struct Pipe
{
    qs::UniqueHandle read;
    qs::UniqueHandle write;

    // The write end is inherited by the child; the read end stays here.
    bool Create()
    {
        SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
        return ::CreatePipe(read.Put(), write.Put(), &inherit, 0) &&
               ::SetHandleInformation(read.Get(), HANDLE_FLAG_INHERIT, 0);
    }
};

} // namespace

std::wstring QsctlPath()
{
    wchar_t buildDir[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"QS_BUILD_DIR", buildDir, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    return qsctl::UnixPathToWindows(buildDir) + L"\\console\\qsctl.exe";
}

namespace
{

// The child's standard input: a pipe holding input and then its end.
bool FillInputPipe(qs::UniqueHandle& childEnd, const std::string& input)
{
    qs::UniqueHandle writeEnd;
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    if (!::CreatePipe(childEnd.Put(), writeEnd.Put(), &inherit, static_cast<DWORD>(input.size() + 4096)) ||
        !::SetHandleInformation(writeEnd.Get(), HANDLE_FLAG_INHERIT, 0))
        return false;
    DWORD written = 0;
    return input.empty() || (::WriteFile(writeEnd.Get(), input.data(), static_cast<DWORD>(input.size()), &written,
                                         nullptr) &&
                             written == input.size());
}

} // namespace

QsctlRun RunQsctlProcess(const std::vector<std::wstring>& args, const std::vector<std::wstring>& extraEnvironment,
                         const std::optional<std::string>& input, HANDLE output)
{
    QsctlRun run;
    const std::wstring exe = QsctlPath();
    EXPECT_FALSE(exe.empty()) << "QS_BUILD_DIR is not set; run the tests through CTest";
    std::wstring commandLine = qs::test::QuoteWindowsArgument(exe);
    for (const std::wstring& arg : args)
        commandLine += L" " + qs::test::QuoteWindowsArgument(arg);

    Pipe out;
    Pipe err;
    qs::UniqueHandle in;
    if (!out.Create() || !err.Create() || (input && !FillInputPipe(in, *input)))
    {
        ADD_FAILURE() << "CreatePipe failed: " << ::GetLastError();
        return run;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output ? output : out.write.Get();
    startup.hStdError = err.write.Get();
    startup.hStdInput = in.Get();
    PROCESS_INFORMATION process{};
    std::wstring environment = EnvironmentBlock(extraEnvironment);
    const BOOL started = ::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                          CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup, &process);
    const DWORD startError = ::GetLastError();
    out.write.Reset();
    err.write.Reset();
    in.Reset();
    if (!started)
    {
        ADD_FAILURE() << "CreateProcessW of qsctl.exe failed: " << startError;
        return run;
    }
    qs::UniqueHandle processHandle(process.hProcess);
    qs::UniqueHandle threadHandle(process.hThread);
    // Both pipes are drained at once, so a child that fills one never blocks on it.
    std::thread errReader([&] { run.err = ReadAll(err.read.Get()); });
    run.out = ReadAll(out.read.Get());
    errReader.join();
    EXPECT_EQ(::WaitForSingleObject(processHandle.Get(), 60000), WAIT_OBJECT_0);
    ::GetExitCodeProcess(processHandle.Get(), &run.exitCode);
    return run;
}

std::string Utf8(const std::wstring& text) { return qsctl::ToUtf8(text); }

std::string JsonPathText(const std::wstring& path)
{
    std::string text;
    for (const char c : Utf8(path))
        text += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return text;
}
