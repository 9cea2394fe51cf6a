#include <gtest/gtest.h>

#include "console/core/UnixPaths.h"

namespace
{

struct PathCase
{
    std::wstring unixPath;
    std::wstring windows;
};

TEST(UnixPaths, AbsoluteUnixPathsBecomeDriveZ)
{
    const PathCase cases[] = {
        {L"/home/me/a.txt", L"Z:\\home\\me\\a.txt"},
        {L"/", L"Z:\\"},
        {L"/tmp/dir/", L"Z:\\tmp\\dir\\"},
        {L"/tmp/with space/\u00e9t\u00e9", L"Z:\\tmp\\with space\\\u00e9t\u00e9"},
        {L"//double", L"Z:\\\\double"},
        {L"relative/path", L"relative/path"},
        {L"./a", L"./a"},
        {L"C:\\already\\windows", L"C:\\already\\windows"},
        {L"--json", L"--json"},
        {L"", L""},
    };
    for (const PathCase& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.unixPath));
        EXPECT_EQ(qsctl::UnixPathToWindows(c.unixPath), c.windows);
    }
}

// The launcher's file arguments reach exactly the Unix file they name: names Win32 would cut short
// take the "\\?\" form, names Windows cannot write are refused.
TEST(UnixPaths, FileArgumentsNameExactlyTheirFile)
{
    const struct
    {
        const char* what;
        std::wstring argument;
        std::wstring currentFolder;
        std::wstring windows;
    } cases[] = {
        {"an absolute name", L"/home/me/a.txt", L"Z:\\w", L"Z:\\home\\me\\a.txt"},
        {"a relative name stays relative", L"sub/a.txt", L"Z:\\w", L"sub/a.txt"},
        {"a Windows path", L"C:\\already\\windows", L"Z:\\w", L"C:\\already\\windows"},
        {"a Windows path with slashes", L"C:/data/x.", L"Z:\\w", L"C:/data/x."},
        {"a UNC path", L"\\\\server\\share\\f", L"Z:\\w", L"\\\\server\\share\\f"},
        {"nothing", L"", L"Z:\\w", L""},
        {"a trailing dot", L"/tmp/x.", L"Z:\\w", L"\\\\?\\Z:\\tmp\\x."},
        {"a trailing space", L"/tmp/y ", L"Z:\\w", L"\\\\?\\Z:\\tmp\\y "},
        {"a folder ending with a dot", L"/tmp/d./f", L"Z:\\w", L"\\\\?\\Z:\\tmp\\d.\\f"},
        {"only dots", L"/tmp/...", L"Z:\\w", L"\\\\?\\Z:\\tmp\\..."},
        {". and .. are resolved in the exact form", L"/tmp/./a/../x.", L"Z:\\w", L"\\\\?\\Z:\\tmp\\x."},
        {".. above the root stays at the root", L"/../x.", L"Z:\\w", L"\\\\?\\Z:\\x."},
        {"a relative name against the current folder", L"x.", L"Z:\\tmp\\d", L"\\\\?\\Z:\\tmp\\d\\x."},
        {"a relative name going up", L"../y ", L"Z:\\tmp\\d", L"\\\\?\\Z:\\tmp\\y "},
        {"the current folder is a root", L"x.", L"C:\\", L"\\\\?\\C:\\x."},
        {"the current folder is a share", L"x.", L"\\\\srv\\share\\d", L"\\\\?\\UNC\\srv\\share\\d\\x."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const qsctl::FileArgument converted = qsctl::UnixFileArgumentToWindows(c.argument, c.currentFolder);
        EXPECT_EQ(converted.path, c.windows);
        EXPECT_EQ(converted.problem, L"");
    }
}

TEST(UnixPaths, NamesWithABackslashAreRefused)
{
    for (const std::wstring argument : {L"/tmp/a\\b", L"a\\b", L"dir\\"})
    {
        SCOPED_TRACE(testing::PrintToString(argument));
        const qsctl::FileArgument converted = qsctl::UnixFileArgumentToWindows(argument, L"Z:\\tmp");
        EXPECT_NE(converted.problem.find(L"cannot name '" + argument + L"': Windows reads the backslash"),
                  std::wstring::npos)
            << testing::PrintToString(converted.problem);
    }
}

} // namespace
