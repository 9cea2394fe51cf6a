// qsctl run as the launcher runs it names exactly the Unix file a person typed, or refuses with a
// message: never another file. Win32 drops a name's trailing dots and spaces and takes a backslash
// for a separator; Wine decodes arguments from UTF-8 with U+FFFD for bytes that are not. Every
// sibling those would reach is a canary that must survive byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QsctlProcess.h"
#include "console/core/UnixPaths.h"
#include "support/TempFolder.h"

namespace
{

using qs::test::OnUnixDrive;
using qs::test::ReadFileBytes;
using qs::test::ShellQuote;
using qs::test::TempFolder;

const std::vector<std::wstring> kLauncher = {std::wstring(qsctl::kUnixPathsVariable) + L"=1"};

class QsctlUnixNames : public testing::Test
{
protected:
    // A file whose name Win32 writes only in the "\\?\" form.
    std::wstring WriteExact(const std::wstring& name, const std::string& bytes)
    {
        const std::wstring path = L"\\\\?\\" + (m_folder / name);
        qs::test::WriteFileBytes(path, bytes);
        return path;
    }

    std::wstring Unix(const std::wstring& name) const { return m_folder.UnixPath() + L"/" + name; }

    TempFolder m_folder{OnUnixDrive{}};
};

// "x." and "y " are acted on, never "x" and "y" beside them; a destination ending with a dot is
// created as it is named rather than written over the name without the dot.
TEST_F(QsctlUnixNames, TrailingDotsAndSpacesNameTheirOwnFile)
{
    const std::string canary = "canary: must survive byte for byte";
    const std::wstring x = m_folder.WriteFile(L"x", canary);
    const std::wstring y = m_folder.WriteFile(L"y", canary);
    const std::wstring source = m_folder.WriteFile(L"source.txt", "copied");
    const struct
    {
        const char* what;
        std::vector<std::wstring> args;
        std::wstring made;    // made before the run, in the "\\?\" form: "x." ...
        std::wstring removed; // gone after the run, or empty
        std::wstring created; // made by the run, holding "copied", or empty
    } cases[] = {
        {"delete x.", {L"delete", Unix(L"x.")}, L"x.", L"x.", L""},
        {"delete y ", {L"delete", Unix(L"y ")}, L"y ", L"y ", L""},
        {"shred x.", {L"shred", L"--yes", Unix(L"x.")}, L"x.", L"x.", L""},
        {"copy to x.", {L"copy", Unix(L"source.txt"), Unix(L"x.")}, L"", L"", L"x."},
        {"read --out=y.", {L"read", Unix(L"source.txt"), L"--out=" + Unix(L"y.")}, L"", L"", L"y."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (!c.made.empty())
            WriteExact(c.made, "the file named");

        const QsctlRun run = RunQsctlProcess(c.args, kLauncher);

        EXPECT_EQ(run.exitCode, 0u) << run.err;
        if (!c.removed.empty())
        {
            EXPECT_FALSE(qs::test::FileExists(L"\\\\?\\" + (m_folder / c.removed)));
        }
        if (!c.created.empty())
        {
            EXPECT_EQ(ReadFileBytes(L"\\\\?\\" + (m_folder / c.created)), "copied");
            ::DeleteFileW((L"\\\\?\\" + (m_folder / c.created)).c_str());
        }
        EXPECT_EQ(ReadFileBytes(x), canary);
        EXPECT_EQ(ReadFileBytes(y), canary);
        EXPECT_EQ(ReadFileBytes(source), "copied");
    }
}

TEST_F(QsctlUnixNames, RelativeNamesAreExactToo)
{
    const std::string canary = "canary: must survive byte for byte";
    const std::wstring x = m_folder.WriteFile(L"x", canary);
    WriteExact(L"x.", "the file named");

    const QsctlRun run =
        RunQsctlProcess({L"delete", L"x."}, kLauncher, std::nullopt, {.currentFolder = m_folder.Path()});

    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out, Utf8(L"Deleted \\\\?\\" + (m_folder / L"x.") + L"\n"));
    EXPECT_FALSE(qs::test::FileExists(L"\\\\?\\" + (m_folder / L"x.")));
    EXPECT_EQ(ReadFileBytes(x), canary);
}

// "a\b" would reach a/b: refused with a message, and neither file is touched.
TEST_F(QsctlUnixNames, ABackslashInANameIsRefused)
{
    ASSERT_TRUE(m_folder.RunUnix(L"mkdir a && printf 'a/b canary' > a/b && printf 'a-backslash-b' > 'a\\b'"));
    for (const std::vector<std::wstring>& args : {std::vector<std::wstring>{L"delete", Unix(L"a\\b")},
                                                  std::vector<std::wstring>{L"shred", L"--yes", Unix(L"a\\b")},
                                                  std::vector<std::wstring>{L"copy", Unix(L"a\\b"), Unix(L"copy")}})
    {
        SCOPED_TRACE(Utf8(args[0]));
        const QsctlRun run = RunQsctlProcess(args, kLauncher, std::nullopt, {.currentFolder = m_folder.Path()});

        EXPECT_EQ(run.exitCode, 2u) << run.err;
        EXPECT_NE(run.err.find("Windows reads the backslash in it as a folder separator"), std::string::npos)
            << run.err;
        EXPECT_EQ(ReadFileBytes(m_folder / L"a\\b"), "a/b canary");
        EXPECT_TRUE(m_folder.RunUnix(L"[ \"$(cat 'a\\b')\" = a-backslash-b ] && [ ! -e copy ]"));
    }
}

// The launcher itself, run by the shell: a name that is not UTF-8 would reach its sibling named
// with U+FFFD. Both stay, and so does everything under a current folder whose name is not UTF-8.
TEST_F(QsctlUnixNames, LauncherRefusesNamesThatAreNotUtf8)
{
    const std::wstring launcher = ShellQuote(std::wstring(L"" QS_SOURCE_DIR) + L"/qsctl");
    ASSERT_TRUE(m_folder.RunUnix(L"printf 'not utf-8' > \"$(printf 'bad\\377.txt')\" && "
                                 L"printf 'U+FFFD canary' > \"$(printf 'bad\\357\\277\\275.txt')\" && "
                                 L"mkdir \"$(printf 'dir\\376')\""));
    const struct
    {
        const char* what;
        std::wstring command;
        const char* message;
    } cases[] = {
        {"an argument", launcher + L" delete \"$PWD/$(printf 'bad\\377.txt')\"", "it is not valid UTF-8"},
        {"the current folder", L"cd \"$(printf 'dir\\376')\" && " + launcher + L" delete ../bad.txt",
         "the current folder's name is not valid UTF-8"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_folder.RunUnix(L"(" + c.command + L") > out.txt 2> err.txt; echo $? > code.txt"));
        EXPECT_EQ(ReadFileBytes(m_folder / L"code.txt"), "2\n");
        const std::string err = ReadFileBytes(m_folder / L"err.txt");
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_TRUE(m_folder.RunUnix(L"[ \"$(cat \"$(printf 'bad\\377.txt')\")\" = 'not utf-8' ] && "
                                     L"[ \"$(cat \"$(printf 'bad\\357\\277\\275.txt')\")\" = 'U+FFFD canary' ]"));
    }
}

} // namespace
