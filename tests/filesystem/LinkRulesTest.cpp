// The plain rules behind telling a link from the file its path names.
#include <gtest/gtest.h>

#include "filesystem/LinkRules.h"

namespace
{

TEST(LinkRules, FullPathsSplitIntoFolderAndName)
{
    struct Case
    {
        std::wstring path;
        std::wstring folder;
        std::wstring name;
    } cases[] = {
        {L"C:\\data\\a.txt", L"C:\\data", L"a.txt"},
        {L"C:\\a.txt", L"C:\\", L"a.txt"},
        {L"C:\\", L"C:\\", L""},
        {L"C:\\data\\sub\\", L"C:\\data\\sub", L""},
        {L"\\\\?\\Z:\\tmp\\x.", L"\\\\?\\Z:\\tmp", L"x."},
        {L"\\\\?\\Z:\\y ", L"\\\\?\\Z:\\", L"y "},
        {L"\\\\server\\share\\dir\\f", L"\\\\server\\share\\dir", L"f"},
        {L"\\\\server\\share\\f", L"\\\\server\\share\\", L"f"},
        {L"\\\\?\\UNC\\server\\share\\f", L"\\\\?\\UNC\\server\\share\\", L"f"},
        {L"Z:/tmp/f", L"Z:/tmp", L"f"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.path));
        const qs::FolderAndName split = qs::SplitFolderAndName(c.path);
        EXPECT_EQ(split.folder, c.folder);
        EXPECT_EQ(split.name, c.name);
    }
}

TEST(LinkRules, FinalPathsCompareWithoutPrefixOrTrailingDotsAndSpaces)
{
    struct Case
    {
        std::wstring finalPath;
        std::wstring comparable;
    } cases[] = {
        {L"\\\\?\\C:\\data\\a.txt", L"C:\\data\\a.txt"},
        {L"\\\\?\\UNC\\server\\share\\a", L"\\\\server\\share\\a"},
        {L"\\\\?\\Z:\\tmp\\x.", L"Z:\\tmp\\x"},
        {L"\\\\?\\Z:\\tmp\\dir. \\y. .", L"Z:\\tmp\\dir\\y"},
        {L"\\\\?\\Z:\\", L"Z:\\"},
        {L"C:\\plain", L"C:\\plain"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.finalPath));
        EXPECT_EQ(qs::ComparableFinalPath(c.finalPath), c.comparable);
    }
}

TEST(LinkRules, AHandleReachedTheNamedEntryWhenItsFinalPathIsTheFolderAndTheName)
{
    struct Case
    {
        const char* what;
        std::wstring fileFinal;
        std::wstring folderFinal;
        std::wstring name;
        bool expected;
    } cases[] = {
        {"the file itself", L"\\\\?\\Z:\\d\\a.txt", L"\\\\?\\Z:\\d", L"a.txt", true},
        {"in a root folder", L"\\\\?\\C:\\a.txt", L"\\\\?\\C:\\", L"a.txt", true},
        {"a link to another name", L"\\\\?\\Z:\\d\\target.txt", L"\\\\?\\Z:\\d", L"link.txt", false},
        {"a link to the same name elsewhere", L"\\\\?\\Z:\\other\\a.txt", L"\\\\?\\Z:\\d", L"a.txt", false},
        {"a link to a name differing in case", L"\\\\?\\Z:\\d\\A.txt", L"\\\\?\\Z:\\d", L"a.txt", false},
        {"a name the final path shows without its dot", L"\\\\?\\Z:\\d\\x", L"\\\\?\\Z:\\d", L"x.", true},
        {"no name", L"\\\\?\\Z:\\d", L"\\\\?\\Z:\\d", L"", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(qs::FinalPathIsNamedEntry(c.fileFinal, c.folderFinal, c.name), c.expected);
    }
}

TEST(LinkRules, ExtendedLengthFormKeepsEveryNameAsWritten)
{
    EXPECT_EQ(qs::ExtendedLengthPath(L"C:\\d\\x."), L"\\\\?\\C:\\d\\x.");
    EXPECT_EQ(qs::ExtendedLengthPath(L"\\\\server\\share\\x"), L"\\\\?\\UNC\\server\\share\\x");
    EXPECT_EQ(qs::ExtendedLengthPath(L"\\\\?\\Z:\\y "), L"\\\\?\\Z:\\y ");
    EXPECT_TRUE(qs::EndsWithDotOrSpace(L"x."));
    EXPECT_TRUE(qs::EndsWithDotOrSpace(L"y "));
    EXPECT_FALSE(qs::EndsWithDotOrSpace(L"x.txt"));
    EXPECT_FALSE(qs::EndsWithDotOrSpace(L""));
}

} // namespace
