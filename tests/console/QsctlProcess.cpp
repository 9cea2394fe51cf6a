#include "QsctlProcess.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "QSFramework/com/Handles.h"
#include "console/core/ConsoleStream.h"
#include "console/core/UnixPaths.h"
#include "support/TempFolder.h"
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

// The whole file, or nothing when it does not exist.
std::optional<std::string> ReadBytes(const std::wstring& path)
{
    qs::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    if (!file)
        return std::nullopt;
    return ReadAll(file.Get());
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
    return input.empty() ||
           (::WriteFile(writeEnd.Get(), input.data(), static_cast<DWORD>(input.size()), &written, nullptr) &&
            written == input.size());
}

// Runs program with its outputs on pipes; a program still running after a minute is ended.
QsctlRun RunChild(const std::wstring& program, std::wstring commandLine,
                  const std::vector<std::wstring>& extraEnvironment, const std::optional<std::string>& input,
                  const QsctlHandles& handles)
{
    QsctlRun run;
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
    startup.hStdOutput = handles.output ? handles.output : out.write.Get();
    startup.hStdError = err.write.Get();
    startup.hStdInput = handles.input ? handles.input : in.Get();
    PROCESS_INFORMATION process{};
    std::wstring environment = EnvironmentBlock(extraEnvironment);
    const BOOL started = ::CreateProcessW(
        program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT, environment.data(),
        handles.currentFolder.empty() ? nullptr : handles.currentFolder.c_str(), &startup, &process);
    const DWORD startError = ::GetLastError();
    out.write.Reset();
    err.write.Reset();
    in.Reset();
    if (!started)
    {
        ADD_FAILURE() << "CreateProcessW of " << testing::PrintToString(program) << " failed: " << startError;
        return run;
    }
    qs::UniqueHandle processHandle(process.hProcess);
    qs::UniqueHandle threadHandle(process.hThread);
    // Both pipes are drained at once, so a child that fills one never blocks on it.
    std::thread errReader([&] { run.err = ReadAll(err.read.Get()); });
    std::thread outReader([&] { run.out = ReadAll(out.read.Get()); });
    // Only a hang takes this long; ending the child closes its pipes, so the readers end too.
    const DWORD wait = ::WaitForSingleObject(processHandle.Get(), 60000);
    EXPECT_EQ(wait, WAIT_OBJECT_0) << "qsctl.exe did not end within a minute";
    if (wait != WAIT_OBJECT_0)
        ::TerminateProcess(processHandle.Get(), 255);
    outReader.join();
    errReader.join();
    ::GetExitCodeProcess(processHandle.Get(), &run.exitCode);
    return run;
}

} // namespace

QsctlRun RunQsctlProcess(const std::vector<std::wstring>& args, const std::vector<std::wstring>& extraEnvironment,
                         const std::optional<std::string>& input, const QsctlHandles& handles)
{
    const std::wstring exe = QsctlPath();
    EXPECT_FALSE(exe.empty()) << "QS_BUILD_DIR is not set; run the tests through CTest";
    std::wstring commandLine = qs::test::QuoteWindowsArgument(exe);
    for (const std::wstring& arg : args)
        commandLine += L" " + qs::test::QuoteWindowsArgument(arg);
    return RunChild(exe, std::move(commandLine), extraEnvironment, input, handles);
}

QsctlRun RunQsctlAtTerminal(const std::vector<std::wstring>& args, const std::wstring& typeAfter,
                            const std::string& keystrokes)
{
    using qs::test::ShellQuote;
    QsctlRun run;
    wchar_t buildDir[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"QS_BUILD_DIR", buildDir, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
    {
        ADD_FAILURE() << "QS_BUILD_DIR is not set; run the tests through CTest";
        return run;
    }
    const qs::test::TempFolder folder{qs::test::OnUnixDrive{}};
    folder.WriteFile(L"keys", keystrokes);
    // script runs qsctl on a terminal of its own, the inner Wine sharing this test's prefix and
    // server; a qsctl that never ends is ended after 15 seconds (exit code 124), before the Unix
    // command is given up on. The keys are typed once the terminal shows typeAfter: keys typed
    // earlier meet a terminal that still edits lines itself. script's input stays open until qsctl
    // ends, as the end of it would be typed as Ctrl+D. Wine hands a Unix program no pipe of this
    // process, so what the terminal showed and the exit code come back in files.
    std::wstring qsctl = L"exec /usr/bin/timeout 15 " + ShellQuote(std::wstring(buildDir) + L"/wine-exec") + L" " +
                         ShellQuote(std::wstring(buildDir) + L"/console/qsctl.exe");
    for (const std::wstring& arg : args)
        qsctl += L" " + ShellQuote(arg);
    const std::wstring typist = L"until grep -qF " + ShellQuote(typeAfter) +
                                L" shown 2>/dev/null || [ -e done ]; do sleep 0.1; done; cat keys; "
                                L"until [ -e done ]; do sleep 0.1; done";
    const std::wstring terminal =
        L"/usr/bin/script -qec " + ShellQuote(qsctl) + L" /dev/null >shown 2>&1; echo $? >code; : >done";
    EXPECT_TRUE(folder.RunUnix(L"{ " + typist + L"; } | { " + terminal + L"; }"));
    const std::optional<std::string> code = ReadBytes(folder / L"code");
    if (!code)
    {
        ADD_FAILURE() << "qsctl at a terminal left no exit code";
        return run;
    }
    run.exitCode = static_cast<DWORD>(std::stoul(*code));
    run.out = ReadBytes(folder / L"shown").value_or("");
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
