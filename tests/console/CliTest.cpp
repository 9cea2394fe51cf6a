// The command front door, with commands of the test's own: dispatch, usage errors, help, and how
// failures are reported.
#include <gtest/gtest.h>

#include <new>
#include <span>

#include "FakeStream.h"
#include "console/core/Cli.h"
#include "console/core/Report.h"

namespace
{

int RunEcho(qsctl::CommandContext& context)
{
    if (context.args.Positional()[0] == L"bad")
        return qsctl::ReportUsageError(context, L"bad is no item");
    std::wstring text = L"echo " + context.args.Positional()[0];
    if (const auto out = context.args.Value(L"out"))
        text += L" to " + *out;
    context.out.WriteLine(text);
    return qsctl::kExitSuccess;
}

int RunFail(qsctl::CommandContext& context) { return qsctl::ReportFailure(context, L"IFileOp::DeleteItem", E_NOTIMPL); }

int RunThrow(qsctl::CommandContext&) { throw std::bad_alloc(); }

constexpr qsctl::OptionSpec kEchoOptions[] = {qsctl::kJsonOption, {L"out", L"file", L"where to", true}};
constexpr qsctl::OptionSpec kFailOptions[] = {qsctl::kJsonOption};

const qsctl::CommandRegistrar kEcho{{.name = L"test-echo",
                                     .summary = L"Echo an item",
                                     .usage = L"<item>",
                                     .options = kEchoOptions,
                                     .minPositional = 1,
                                     .maxPositional = 1,
                                     .run = &RunEcho,
                                     .details = L"Details of echo.",
                                     .positionalsNameFiles = true}};
const qsctl::CommandRegistrar kFail{
    {.name = L"test-fail", .summary = L"Fail", .options = kFailOptions, .run = &RunFail}};
const qsctl::CommandRegistrar kThrow{{.name = L"test-throw", .summary = L"Throw", .run = &RunThrow}};

constexpr qsctl::OptionSpec kManyOptions[] = {
    {L"first-long-option", L"", L""},
    {L"second-long-option", L"", L""},
    {L"third-long-option", L"value", L""},
    {L"fourth-long-option", L"", L""},
};
const qsctl::CommandRegistrar kMany{{.name = L"test-many",
                                     .summary = L"Many options",
                                     .usage = L"<a>",
                                     .options = kManyOptions,
                                     .maxPositional = 1,
                                     .run = &RunThrow}};

struct CliCase
{
    const char* name;
    std::vector<std::wstring> args;
    int exitCode;
    std::wstring out; // expected part of standard output; empty: nothing written there
    std::wstring err; // likewise for standard error
};

void RunCases(std::span<const CliCase> cases);

TEST(Cli, DispatchTable)
{
    const std::wstring echoUsage = L"usage: qsctl test-echo <item> [--json] [--out <file>]";
    const CliCase cases[] = {
        {"no command", {}, qsctl::kExitUsage, L"", L"commands:"},
        {"help lists every command", {L"help"}, qsctl::kExitSuccess, L"  test-echo   Echo an item\n", L""},
        {"--help is help", {L"--help"}, qsctl::kExitSuccess, L"  help  ", L""},
        {"help of a command",
         {L"help", L"test-echo"},
         qsctl::kExitSuccess,
         echoUsage + L"\n\nEcho an item.\n\nDetails of echo.\n",
         L""},
        {"long option lists shorten the usage line",
         {L"help", L"test-many"},
         qsctl::kExitSuccess,
         L"usage: qsctl test-many <a> [options]\n",
         L""},
        {"help of help", {L"help", L"help"}, qsctl::kExitSuccess, L"usage: qsctl help [command]", L""},
        {"help of an unknown command", {L"help", L"nope"}, qsctl::kExitUsage, L"", L"unknown command 'nope'"},
        {"unknown command", {L"nope"}, qsctl::kExitUsage, L"", L"qsctl: unknown command 'nope'"},
        {"runs the command", {L"test-echo", L"x", L"--out=y"}, qsctl::kExitSuccess, L"echo x to y\n", L""},
        {"--help after a command", {L"test-echo", L"--help"}, qsctl::kExitSuccess, L"  --out <file>  where to\n", L""},
        {"usage error names the command",
         {L"test-echo"},
         qsctl::kExitUsage,
         L"",
         L"qsctl test-echo: too few arguments\n" + echoUsage + L"\n"},
        {"bad option", {L"test-fail", L"--out=x"}, qsctl::kExitUsage, L"", L"qsctl test-fail: unknown option --out"},
        {"exception becomes a failure",
         {L"test-throw"},
         qsctl::kExitFailure,
         L"",
         L"qsctl test-throw: out of memory\n"},
        {"failure names operation and code",
         {L"test-fail"},
         qsctl::kExitFailure,
         L"",
         L"qsctl: IFileOp::DeleteItem failed: 0x80004001 "},
        {"failure as JSON too",
         {L"test-fail", L"--json"},
         qsctl::kExitFailure,
         L"{\"error\":{\"operation\":\"IFileOp::DeleteItem\",\"hresult\":\"0x80004001\",\"message\":\"",
         L"qsctl: IFileOp::DeleteItem failed: 0x80004001 "},
    };
    RunCases(cases);
}

TEST(Cli, UsageErrorsOfACommandLineWithJsonAreJsonToo)
{
    const auto usageJson = [](std::wstring_view message) {
        return L"{\"error\":{\"operation\":\"usage\",\"hresult\":\"0x80070057\",\"message\":\"" +
               std::wstring(message) + L"\"}}\n";
    };
    const CliCase cases[] = {
        {"too few arguments",
         {L"test-echo", L"--json"},
         qsctl::kExitUsage,
         usageJson(L"too few arguments"),
         L"qsctl test-echo: too few arguments\nusage: qsctl test-echo"},
        {"an unknown option before --json",
         {L"test-echo", L"--nope", L"--json", L"x"},
         qsctl::kExitUsage,
         usageJson(L"unknown option --nope"),
         L"qsctl test-echo: unknown option --nope\n"},
        {"the command's own check",
         {L"test-echo", L"bad", L"--json"},
         qsctl::kExitUsage,
         usageJson(L"bad is no item"),
         L"qsctl test-echo: bad is no item\n"},
        {"an unknown command",
         {L"nope", L"--json"},
         qsctl::kExitUsage,
         usageJson(L"unknown command 'nope'; 'qsctl help' lists the commands"),
         L"qsctl: unknown command 'nope'"},
        {"--json after -- is an argument",
         {L"test-echo", L"--", L"x", L"--json"},
         qsctl::kExitUsage,
         L"",
         L"unexpected argument '--json'"},
    };
    RunCases(cases);
}

TEST(Cli, AFailedWriteOfTheOutputFailsTheCommandWithAMessage)
{
    const std::vector<std::wstring> cases[] = {{L"test-echo", L"x"},
                                               {L"test-echo", L"x", L"--json"},
                                               {L"help"},
                                               {L"test-echo", L"--help"},
                                               {L"test-fail", L"--json"}};
    for (const std::vector<std::wstring>& args : cases)
    {
        SCOPED_TRACE(testing::PrintToString(args));
        FakeStream out;
        out.failWith = ERROR_DISK_FULL;
        FakeStream err;
        EXPECT_EQ(qsctl::RunQsctl(args, out, err), qsctl::kExitFailure);
        EXPECT_NE(err.text.find(L"qsctl: writing to standard output failed: 0x80070070 "), std::wstring::npos)
            << testing::PrintToString(err.text);
    }
}

void RunCases(std::span<const CliCase> cases)
{
    for (const CliCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeStream out;
        FakeStream err;
        EXPECT_EQ(qsctl::RunQsctl(c.args, out, err), c.exitCode);
        if (c.out.empty())
            EXPECT_EQ(out.text, L"");
        else
            EXPECT_NE(out.text.find(c.out), std::wstring::npos) << testing::PrintToString(out.text);
        if (c.err.empty())
            EXPECT_EQ(err.text, L"");
        else
            EXPECT_NE(err.text.find(c.err), std::wstring::npos) << testing::PrintToString(err.text);
    }
}

// A refused file name stops the command before it runs, as a usage error; other arguments pass.
TEST(Cli, RefusedFileNameIsAUsageError)
{
    const qsctl::FileNameTranslator refuseX = [](std::wstring& argument) -> std::optional<std::wstring> {
        if (argument == L"x")
            return L"cannot name 'x'";
        argument = L"[" + argument + L"]";
        return std::nullopt;
    };
    FakeStream out;
    FakeStream err;
    EXPECT_EQ(qsctl::RunQsctl(std::vector<std::wstring>{L"test-echo", L"x"}, out, err, refuseX), qsctl::kExitUsage);
    EXPECT_EQ(out.text, L"");
    EXPECT_EQ(err.text, L"qsctl test-echo: cannot name 'x'\n");

    FakeStream out2;
    FakeStream err2;
    EXPECT_EQ(qsctl::RunQsctl(std::vector<std::wstring>{L"test-echo", L"y", L"--out", L"z"}, out2, err2, refuseX),
              qsctl::kExitSuccess);
    EXPECT_EQ(out2.text, L"echo [y] to [z]\n");
}

TEST(Cli, CommandsAreListedByName)
{
    const std::wstring help = qsctl::GeneralHelp();
    const std::size_t helpAt = help.find(L"\n  help ");
    const std::size_t echoAt = help.find(L"\n  test-echo ");
    const std::size_t failAt = help.find(L"\n  test-fail ");
    ASSERT_NE(helpAt, std::wstring::npos);
    ASSERT_NE(echoAt, std::wstring::npos);
    ASSERT_NE(failAt, std::wstring::npos);
    EXPECT_LT(helpAt, echoAt);
    EXPECT_LT(echoAt, failAt);
}

} // namespace
