// qsctl shred run as its own process against the registered shredder, on files made for each test.
#include <gtest/gtest.h>

#include <string>

#include "QsctlProcess.h"
#include "support/TempFolder.h"

namespace
{

using qs::test::FileExists;

class QsctlShred : public testing::Test
{
protected:
    std::wstring Write(const std::wstring& name, std::size_t size)
    {
        return m_folder.WriteFile(name, std::string(size, 'x'));
    }
    std::wstring Missing(const std::wstring& name) const { return m_folder / name; }

    qs::test::TempFolder m_folder;
};

// A Windows path as a JSON string literal: backslashes doubled.
std::string JsonPath(const std::wstring& path) { return "\"" + JsonPathText(path) + "\""; }

bool Contains(const std::string& text, const std::wstring& part) { return text.find(Utf8(part)) != std::string::npos; }

TEST_F(QsctlShred, ShredsTheFilesAndReportsTheMissingOneWithAFailingExitCode)
{
    const std::wstring a = Write(L"a.txt", 2500);
    const std::wstring b = Write(L"b b.bin", 4096);
    const std::wstring missing = Missing(L"missing.txt");

    const QsctlRun run = RunQsctlProcess({L"shred", L"--yes", a, missing, b});

    EXPECT_EQ(run.exitCode, 1u) << run.err;
    EXPECT_FALSE(FileExists(a));
    EXPECT_FALSE(FileExists(b));
    EXPECT_EQ(run.out, Utf8(a + L" (2.4 KB): shredded\n" + missing + L" (size unknown): File not found (0x80070002)\n" +
                            b + L" (4.0 KB): shredded\nShredded 2 of 3 files, 6.4 KB in total; 1 failed.\n"));
    // The progress reached the end on standard error, which is a pipe here: one line per change.
    EXPECT_TRUE(Contains(run.err, L"[100%]")) << run.err;
    EXPECT_TRUE(Contains(run.err, L"[  0%] " + a)) << run.err;
}

// A link and one name of a hard-linked file are named in a warning before anything happens, and
// left in place with their own outcome; the files they lead to survive byte for byte.
TEST(QsctlShredLinks, WarnsAboutLinksAndFilesWithOtherNamesAndLeavesThemInPlace)
{
    qs::test::TempFolder folder{qs::test::OnUnixDrive{}};
    const std::string canaryBytes = "canary: must survive byte for byte";
    const std::wstring canary = folder.WriteFile(L"canary.txt", canaryBytes);
    const std::wstring link = folder.MakeSymbolicLink(L"link.txt", L"canary.txt");
    const std::wstring secondName = folder / L"second-name.txt";
    ASSERT_TRUE(::CreateHardLinkW(secondName.c_str(), canary.c_str(), nullptr)) << ::GetLastError();
    const std::wstring plain = folder.WriteFile(L"plain.txt", "plain");

    const QsctlRun run = RunQsctlProcess({L"shred", L"--yes", link, secondName, plain});

    EXPECT_EQ(run.exitCode, 1u) << run.err;
    EXPECT_TRUE(Contains(run.err, L"qsctl shred: warning: " + link +
                                      L" is a link: shredding it would destroy the "
                                      L"file it points to; it will be left in place\n"))
        << run.err;
    EXPECT_TRUE(Contains(run.err, L"qsctl shred: warning: " + secondName + L" is one of several names of the file"))
        << run.err;
    EXPECT_TRUE(Contains(run.out, link + L" (0.0 KB): a link: shredding it would destroy the file it points to \u2014 "
                                         L"left in place (0x800702A9)\n"))
        << run.out;
    EXPECT_TRUE(Contains(run.out, secondName + L" (0.0 KB): one of several names of the file (hard links): "
                                               L"shredding it would destroy the others' content \u2014 left in place "
                                               L"(0x80070476)\n"))
        << run.out;
    EXPECT_TRUE(Contains(run.out, L"Shredded 1 of 3 files")) << run.out;
    EXPECT_EQ(qs::test::ReadFileBytes(canary), canaryBytes);
    EXPECT_EQ(qs::test::ReadFileBytes(secondName), canaryBytes);
    EXPECT_FALSE(FileExists(plain));
}

TEST_F(QsctlShred, AllShreddedExitsWithSuccess)
{
    const std::wstring a = Write(L"a.txt", 10);
    const QsctlRun run = RunQsctlProcess({L"shred", a, L"--yes"});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_FALSE(FileExists(a));
    EXPECT_EQ(run.out, Utf8(a + L" (0.0 KB): shredded\nShredded 1 file, 0.0 KB in total.\n"));
}

TEST_F(QsctlShred, JsonGivesTheDecodedResults)
{
    const std::wstring a = Write(L"a.txt", 1024);
    const std::wstring missing = Missing(L"missing.txt");

    const QsctlRun run = RunQsctlProcess({L"shred", L"--yes", L"--json", a, missing});

    EXPECT_EQ(run.exitCode, 1u) << run.err;
    EXPECT_FALSE(FileExists(a));
    ASSERT_EQ(
        run.out.rfind("{\"count\":2,\"entries\":[{\"path\":" + JsonPath(a) + ",\"size\":1024,\"lastWrite\":\"", 0), 0u)
        << run.out;
    EXPECT_NE(run.out.find("Z\",\"outcome\":{\"hresult\":\"0x00000000\",\"text\":\"shredded\"}}"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\"size\":null,\"lastWrite\":null,\"outcome\":{\"hresult\":\"0x80070002\""),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("],\"shredded\":1,\"failed\":1,\"bytes\":1024}\n"), std::string::npos) << run.out;
}

TEST_F(QsctlShred, WithoutYesAndNoTerminalNothingIsShredded)
{
    const std::wstring a = Write(L"a.txt", 100);
    const std::wstring b = Write(L"b.txt", 100);
    const struct
    {
        const char* name;
        std::optional<std::string> input;
    } cases[] = {
        {"no standard input", std::nullopt},
        // A "y" in a pipe is nobody's answer.
        {"a yes piped in", std::string("y\r\n")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QsctlRun run = RunQsctlProcess({L"shred", a, b}, {}, c.input);
        EXPECT_EQ(run.exitCode, 2u);
        EXPECT_TRUE(FileExists(a));
        EXPECT_TRUE(FileExists(b));
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(Contains(run.err, L"standard input is not a terminal")) << run.err;
        EXPECT_TRUE(Contains(run.err, L"--yes")) << run.err;
    }
}

TEST_F(QsctlShred, AtATerminalTheAnswerDecidesAndEndOfInputIsNo)
{
    const struct
    {
        const char* name;
        std::string keys;
        DWORD exitCode;
    } cases[] = {
        {"y and Enter", "y\r", 0}, {"n and Enter", "n\r", 1},      {"Enter alone", "\r", 1},
        {"Ctrl+D", "\x04", 1},     {"y, then Ctrl+D", "y\x04", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring a = Write(L"a.txt", 100);
        const QsctlRun run = RunQsctlAtTerminal({L"shred", a}, L"[y/N]", c.keys);
        // 124: the command was ended after waiting for an answer that had been given.
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
        EXPECT_EQ(FileExists(a), c.exitCode != 0);
    }
}

TEST_F(QsctlShred, BadArgumentsShredNothing)
{
    const std::wstring a = Write(L"a.txt", 100);
    const struct
    {
        const char* name;
        std::vector<std::wstring> args;
        std::wstring message;
    } cases[] = {
        {"no file", {L"shred", L"--yes"}, L"usage: qsctl shred"},
        {"a path with the list separator", {L"shred", L"--yes", a + L"|" + a}, L"cannot contain '|'"},
        {"an empty path", {L"shred", L"--yes", a, L""}, L"an empty path"},
        {"priority not a number", {L"shred", L"--yes", L"--priority", L"high", a}, L"--priority needs a whole number"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QsctlRun run = RunQsctlProcess(c.args);
        EXPECT_EQ(run.exitCode, 2u);
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        EXPECT_TRUE(FileExists(a));
    }
}

} // namespace
