// Shredding never reaches through a link: a path that is a link, or one name of a file that has
// several, is refused and every file stays byte for byte. Under Wine a Unix symbolic link to a
// file looks like the file itself, so the links are made with the Unix `ln` in a folder on Z:.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileSystemTestSupport.h"
#include "RecordingFileSystem.h"
#include "filesystem/LinkCheck.h"
#include "filesystem/SecureOverwrite.h"

namespace
{

using qs::test::FileExists;
using qs::test::OnUnixDrive;
using qs::test::ReadFileBytes;
using qs::test::RecordingFileSystem;
using qs::test::TempFolder;

// True when the folder lists an entry of exactly this name. The folder is listed whole: a search
// pattern ending with a dot would also match the name without it.
bool HasEntry(const TempFolder& folder, const std::wstring& name)
{
    const size_t separator = name.rfind(L'\\');
    const std::wstring parent = separator == std::wstring::npos ? folder.Path() : folder / name.substr(0, separator);
    const std::wstring leaf = separator == std::wstring::npos ? name : name.substr(separator + 1);
    WIN32_FIND_DATAW entry{};
    const qs::UniqueFind find(::FindFirstFileW((parent + L"\\*").c_str(), &entry));
    if (!find)
        return false;
    do
    {
        if (leaf == entry.cFileName)
            return true;
    } while (::FindNextFileW(find.Get(), &entry));
    return false;
}

// "\\?\" + path: names that end with a dot or a space are reached only this way.
std::wstring Exact(const std::wstring& path) { return L"\\\\?\\" + path; }

class ShredLinks : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateDirectoryW(m_elsewhere.c_str(), nullptr));
        m_canary = m_folder.WriteFile(L"canary.txt", kCanary);
        m_elsewhereCanary = m_folder.WriteFile(L"elsewhere\\same.txt", kCanary);
    }

    // A case's files must be as they were; what it made is removed again.
    void ExpectCanariesIntact()
    {
        EXPECT_EQ(ReadFileBytes(m_canary), kCanary);
        EXPECT_EQ(ReadFileBytes(m_elsewhereCanary), kCanary);
    }

    static constexpr char kCanary[] = "canary: must survive byte for byte";
    TempFolder m_folder{OnUnixDrive{}};
    std::wstring m_elsewhere = m_folder / L"elsewhere";
    std::wstring m_canary;
    std::wstring m_elsewhereCanary;
};

TEST_F(ShredLinks, LinksAndFilesWithOtherNamesAreRefusedAndEveryFileStays)
{
    struct Case
    {
        const char* what;
        std::wstring name;   // the path shredded, in the test folder
        std::wstring target; // for a symbolic link: what it points to
        bool hardLink;       // else a symbolic link
        bool exact;          // named in the "\\?\" form
        HRESULT expected;
    } cases[] = {
        {"a link to a file beside it", L"link.txt", L"canary.txt", false, false, qs::kErrorPathIsLink},
        {"a link to a file of the same name elsewhere", L"same.txt", L"elsewhere/same.txt", false, false,
         qs::kErrorPathIsLink},
        {"a link by absolute path", L"absolute.txt", m_canary, false, false, qs::kErrorPathIsLink},
        {"a link named as its target with a dot added", L"canary.txt.", L"canary.txt", false, true,
         qs::kErrorPathIsLink},
        {"a link named as its target in other case", L"CANARY.txt", L"canary.txt", false, false, qs::kErrorPathIsLink},
        {"a second name of the file", L"second-name.txt", L"", true, false, qs::kErrorFileHasOtherNames},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::wstring link = m_folder / c.name;
        if (c.hardLink)
            ASSERT_TRUE(::CreateHardLinkW(link.c_str(), m_canary.c_str(), nullptr)) << ::GetLastError();
        else
            m_folder.MakeSymbolicLink(c.name, c.target);
        const std::wstring path = c.exact ? Exact(link) : link;

        RecordingFileSystem io;
        EXPECT_EQ(qs::ShredFile(path.c_str(), io, io), c.expected);
        EXPECT_EQ(qs::ShredFileIfPresent(path.c_str(), io, io), S_OK);
        EXPECT_TRUE(io.events.empty()) << "nothing is written through a refused path";

        ExpectCanariesIntact();
        EXPECT_TRUE(HasEntry(m_folder, c.name)) << "the refused name stays";
        ASSERT_TRUE(m_folder.RunUnix(L"rm " + qs::test::ShellQuote(c.name)));
    }
}

// The checks refuse nothing else: a file whose name Win32 writes only in the "\\?\" form, a file
// reached through a linked folder (the path names it; only its last name must not be a link).
TEST_F(ShredLinks, FilesOfTheirOwnAreShredded)
{
    struct Case
    {
        const char* what;
        std::wstring name;
        bool exact;
    } cases[] = {
        {"a plain file on Z:", L"plain.txt", false},
        {"a name ending with a dot, beside the name without it", L"canary.txt.", true},
        {"a name ending with a space", L"canary.txt ", true},
        {"a file in a linked folder", L"linked\\own.txt", false},
    };
    m_folder.MakeSymbolicLink(L"linked", L"elsewhere");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::wstring path = c.exact ? Exact(m_folder / c.name) : m_folder / c.name;
        qs::test::WriteFileBytes(path, "shred me");

        EXPECT_EQ(qs::ShredFile(path.c_str()), S_OK);

        EXPECT_FALSE(HasEntry(m_folder, c.name));
        ExpectCanariesIntact();
    }
}

} // namespace
