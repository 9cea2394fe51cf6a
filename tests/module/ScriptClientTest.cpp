// Acceptance: VBScript clients run by the script host. ScriptClient.vbs creates every class by
// both ProgIDs and calls a member of each through IDispatch; ScriptResults.vbs shreds a file and
// reads what comes back through [out] parameters (both beside this file).
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "ModuleTestSupport.h"
#include "support/RegistryFixture.h"
#include "support/TempFolder.h"
#include "tools/shredder/ShredRun.h"

namespace
{

struct ProcessResult
{
    DWORD exitCode = STILL_ACTIVE;
    std::string output;
};

// Runs a console program with its standard output and error collected, and waits for it.
::testing::AssertionResult RunAndCollect(std::wstring commandLine, DWORD timeoutMs, ProcessResult& result)
{
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    qs::UniqueHandle readEnd;
    qs::UniqueHandle writeEnd;
    if (!::CreatePipe(readEnd.Put(), writeEnd.Put(), &inherit, 0))
        return ::testing::AssertionFailure() << "CreatePipe failed, error " << ::GetLastError();
    ::SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd.Get();
    startup.hStdError = writeEnd.Get();
    PROCESS_INFORMATION started = {};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                          &startup, &started))
        return ::testing::AssertionFailure()
               << "cannot start " << qstest::Narrow(commandLine) << ", error " << ::GetLastError();
    qs::UniqueHandle process(started.hProcess);
    qs::UniqueHandle thread(started.hThread);
    // Only the child holds the write end now, so reading ends when the child ends.
    writeEnd.Reset();

    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(readEnd.Get(), buffer, sizeof(buffer), &read, nullptr) && read > 0)
        result.output.append(buffer, read);
    if (::WaitForSingleObject(process.Get(), timeoutMs) != WAIT_OBJECT_0)
    {
        ::TerminateProcess(process.Get(), 1);
        return ::testing::AssertionFailure() << "did not end in time";
    }
    ::GetExitCodeProcess(process.Get(), &result.exitCode);
    return ::testing::AssertionSuccess();
}

// Runs a script of this folder with the script host; arguments are appended as they are.
::testing::AssertionResult RunScript(const wchar_t* name, const std::wstring& arguments, ProcessResult& result)
{
    wchar_t system[MAX_PATH] = {};
    if (::GetSystemDirectoryW(system, MAX_PATH) == 0)
        return ::testing::AssertionFailure() << "GetSystemDirectoryW failed";
    const std::wstring script = qstest::SourceTreePath((std::wstring(L"tests\\module\\") + name).c_str());
    if (::GetFileAttributesW(script.c_str()) == INVALID_FILE_ATTRIBUTES)
        return ::testing::AssertionFailure() << "no script " << qstest::Narrow(script);
    return RunAndCollect(L"\"" + std::wstring(system) + L"\\cscript.exe\" //nologo \"" + script + L"\" " + arguments,
                         120000, result);
}

// The script host reports success also when a script stops at an error of its own, so the
// script's closing line is what shows it ran to the end.
void ExpectScriptRanToTheEnd(const ProcessResult& result)
{
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_NE(result.output.find(" checks, 0 failed"), std::string::npos);
    EXPECT_EQ(result.output.find("FAIL"), std::string::npos);
}

TEST(ScriptClient, CreatesEveryProgIdAndCallsAMemberThroughIDispatch)
{
    ProcessResult result;
    ASSERT_TRUE(RunScript(L"ScriptClient.vbs", L"", result));
    SCOPED_TRACE("script output:\n" + result.output);
    ExpectScriptRanToTheEnd(result);
}

TEST(ScriptClient, ReadsTheShredderResultsAndLastRunThroughOutParameters)
{
    qs::test::ProductSettingsKey settings;
    settings.Own(qs::kShredderLastRunValue);
    qs::test::TempFolder folder;
    const std::string content = "ten bytes!";
    const std::wstring file = folder.WriteFile(L"script-shred.txt", content);

    ProcessResult result;
    ASSERT_TRUE(RunScript(L"ScriptResults.vbs", L"\"" + file + L"\" " + std::to_wstring(content.size()), result));
    SCOPED_TRACE("script output:\n" + result.output);
    ExpectScriptRanToTheEnd(result);
    EXPECT_FALSE(qs::test::FileExists(file)) << "the script's shred run did not delete the file";
}

} // namespace
