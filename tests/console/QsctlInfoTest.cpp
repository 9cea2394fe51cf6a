// qsctl.exe run as its own process against the module registered in the test prefix.
#include <gtest/gtest.h>

#include "QsctlProcess.h"

namespace
{

const char* const kProgIds[] = {
    "QSState.QSMD5Browser.1",   "QSState.QSWebBrowserCleaner.1", "QSState.QSTempRecycleClean.1",
    "QSState.QSFileShredder.1", "QSState.QSFileBrowserEx.1",     "QSState.QSFileOp.1",
    "QSState.QSFileSet.1",      "QSState.QSFileSpaceReports.1",
};

TEST(QsctlInfo, ListsAndCreatesAllEightClasses)
{
    const QsctlRun run = RunQsctlProcess({L"info"});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    for (const char* progId : kProgIds)
    {
        SCOPED_TRACE(progId);
        EXPECT_NE(run.out.find(progId), std::string::npos) << run.out;
    }
    EXPECT_NE(run.out.find("threading model  Apartment"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("created          yes, default interface IFileOp\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("8 of 8 classes created."), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
}

TEST(QsctlInfo, JsonNamesEveryClassAndItsInterface)
{
    const QsctlRun run = RunQsctlProcess({L"info", L"--json"});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    ASSERT_FALSE(run.out.empty());
    EXPECT_EQ(run.out.front(), '{');
    EXPECT_EQ(run.out.back(), '\n');
    for (const char* progId : kProgIds)
    {
        SCOPED_TRACE(progId);
        EXPECT_NE(run.out.find("\"progId\":\"" + std::string(progId) + "\""), std::string::npos) << run.out;
    }
    EXPECT_NE(run.out.find("\"defaultInterface\":\"IFileSpaceReports\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"threadingModel\":\"Apartment\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("QSState.dll\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"created\":8,\"total\":8}"), std::string::npos) << run.out;
}

TEST(QsctlInfo, UsageErrorsExitWithTwoAndTextReachesPipesAsUtf8)
{
    const std::wstring name = L"fr\u00f6b-\u65e5";
    const QsctlRun run = RunQsctlProcess({name});
    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(Utf8(L"unknown command '" + name + L"'")), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("unknown command 'fr\xc3\xb6"
                           "b-\xe6\x97\xa5'"),
              std::string::npos)
        << run.err;
}

} // namespace
