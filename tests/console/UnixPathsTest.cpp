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

TEST(UnixPaths, ArgumentsAndOptionValuesAreConverted)
{
    const std::vector<std::wstring> args = {L"read", L"/tmp/a", L"--out=/tmp/b", L"--out", L"/tmp/c",
                                            L"--set=none", L"x/y", L"-"};
    const std::vector<std::wstring> expected = {L"read", L"Z:\\tmp\\a", L"--out=Z:\\tmp\\b", L"--out", L"Z:\\tmp\\c",
                                                L"--set=none", L"x/y", L"-"};
    EXPECT_EQ(qsctl::ConvertUnixPathArguments(args), expected);
}

} // namespace
