// What qsctl does when its standard output cannot take what it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QSFramework/com/Handles.h"
#include "QsctlProcess.h"
#include "support/TempFolder.h"

namespace
{

TEST(QsctlOutput, AFailedWriteOfTheOutputGivesExitOneAndAMessage)
{
    // Every write to /dev/full fails as on a full disk.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    qs::UniqueFile full(::CreateFileW(L"Z:\\dev\\full", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                      OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(full.IsValid()) << ::GetLastError();
    qs::test::TempFolder folder;
    const std::wstring file = folder.WriteFile(L"a.txt", "some bytes");
    const std::vector<std::wstring> cases[] = {
        {L"info", L"--json"},
        {L"info"},
        {L"help"},
        {L"read", file},
        {L"read", file, L"--json"},
        {L"compression", file, L"--json"},
    };
    for (const std::vector<std::wstring>& args : cases)
    {
        SCOPED_TRACE(testing::PrintToString(args));
        const QsctlRun run = RunQsctlProcess(args, {}, std::nullopt, {.output = full.Get()});
        EXPECT_EQ(run.exitCode, 1u) << run.err;
        EXPECT_NE(run.err.find("qsctl: writing to standard output failed: 0x80070070 "), std::string::npos) << run.err;
    }
}

} // namespace
