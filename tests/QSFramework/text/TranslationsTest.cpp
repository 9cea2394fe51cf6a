// The translation table: lookups, loading language files, and the registry settings that choose
// the language.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "QSFramework/com/Handles.h"
#include "QSFramework/text/Translatable.h"
#include "QSFramework/text/Translations.h"

namespace
{

using qs::CTranslationTable;

constexpr wchar_t kCoreKey[] = L"Software\\Morvane\\QSCore\\14.0";
constexpr wchar_t kConsoleKey[] = L"Software\\Morvane\\QSConsole\\14.0";

// A language file's content: byte-order mark, header, then the given entry lines.
std::wstring LanguageFile(const std::wstring& entries) { return L"\xFEFF#QS_TRANSLATION_FILE\r\n" + entries; }

void WriteFileBytes(const std::wstring& path, const void* data, DWORD size)
{
    qs::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(file) << "cannot create " << testing::PrintToString(path) << ", error " << ::GetLastError();
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(file.Get(), data, size, &written, nullptr));
    ASSERT_EQ(written, size);
}

void WriteTextFile(const std::wstring& path, const std::wstring& content)
{
    WriteFileBytes(path, content.data(), static_cast<DWORD>(content.size() * sizeof(wchar_t)));
}

// A folder of its own for each test, removed with what it holds.
class TempFolder
{
public:
    TempFolder()
    {
        wchar_t base[MAX_PATH];
        ::GetTempPathW(MAX_PATH, base);
        m_path = std::wstring(base) + L"qs_tr_" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
        ::CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~TempFolder()
    {
        for (const std::wstring& name : m_files)
            ::DeleteFileW((m_path + name).c_str());
        ::RemoveDirectoryW(m_path.c_str());
    }
    std::wstring File(const std::wstring& name)
    {
        m_files.push_back(name);
        return m_path + name;
    }

private:
    std::wstring m_path;
    std::vector<std::wstring> m_files;
};

TEST(TranslationTable, TranslateChoosesTextAndPrefix)
{
    struct Case
    {
        const char* name;
        bool includeIds;
        bool translated;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"no entry", false, false, L"Started"},
        {"no entry, ids shown", true, false, L"(-2967-)Started"},
        {"entry", false, true, L"Iniciado"},
        {"entry, ids shown", true, true, L"(-2967-)Iniciado"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTranslationTable table(c.includeIds);
        if (c.translated)
            table.Store({{2967, L"Iniciado"}});
        EXPECT_EQ(table.Translate(2967, "Started"), c.expected);
        EXPECT_EQ(table.Translate(2968, "Other"), std::wstring(c.includeIds ? L"(-2968-)" : L"") + L"Other");
    }
}

TEST(TranslationTable, NullDefaultGivesEmptyText)
{
    CTranslationTable table(false);
    EXPECT_EQ(table.Translate(1, nullptr), L"");
    CTranslationTable withIds(true);
    EXPECT_EQ(withIds.Translate(-5, nullptr), L"(--5-)");
}

TEST(TranslationTable, DefaultTextIsInTheAnsiCodePage)
{
    if (::GetACP() != 1252)
        GTEST_SKIP() << "the check is written for code page 1252, the system has " << ::GetACP();
    CTranslationTable table(false);
    EXPECT_EQ(table.Translate(1, "caf\xE9 \x80"), L"caf\u00E9 \u20AC");
}

TEST(TranslationTable, StoreReplacesSameIdsAndKeepsOthers)
{
    CTranslationTable table(false);
    table.Store({{1, L"old"}, {2, L"kept"}});
    table.Store({{1, L"new"}});
    EXPECT_EQ(table.Translate(1, "one"), L"new");
    EXPECT_EQ(table.Translate(2, "two"), L"kept");
}

class ToolWithTexts : public qs::CTranslatable
{
public:
    using CTranslatable::CTranslatable;
    std::wstring Text(int id, const char* english) const { return Translate(id, english); }
};

TEST(TranslationTable, TranslatableLooksUpItsTable)
{
    CTranslationTable table(true);
    table.Store({{7, L"Sieben"}});
    const ToolWithTexts tool(table);
    EXPECT_EQ(tool.Text(7, "Seven"), L"(-7-)Sieben");
    EXPECT_EQ(tool.Text(8, "Eight"), L"(-8-)Eight");
}

TEST(TranslationTable, LoadsAFileReadInSeveralChunks)
{
    TempFolder folder;
    const std::wstring path = folder.File(L"Long.tr");
    // About 3000 entries of some 40 code units: several 32768-byte chunks, with entries and code
    // units cut at the chunk ends.
    std::wstring lines;
    for (int id = 1; id <= 3000; ++id)
        lines += std::to_wstring(id) + L"\t\"English " + std::to_wstring(id) + L"\"\t\"Texto " + std::to_wstring(id) +
                 L"\"\r\n";
    const std::wstring content = LanguageFile(lines);
    ASSERT_GT(content.size() * sizeof(wchar_t), 3u * 32768u);
    WriteTextFile(path, content);

    CTranslationTable table(false);
    ASSERT_EQ(table.LoadFile(path), S_OK);
    for (const int id : {1, 819, 820, 1638, 2999, 3000})
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(table.Translate(id, "x"), L"Texto " + std::to_wstring(id));
    }
    EXPECT_EQ(table.Translate(3001, "x"), L"x");
}

TEST(TranslationTable, FailedLoadKeepsTheTable)
{
    TempFolder folder;
    struct Case
    {
        const char* name;
        const wchar_t* fileName;
        std::optional<std::wstring> content; // nothing: the file does not exist
    };
    const Case cases[] = {
        {"missing file", L"Missing.tr", std::nullopt},
        {"wrong header", L"Header.tr", L"\xFEFF#QS_TRANSLATION_FILE \r\n1\t\"a\"\t\"replaced\"\r\n"},
        {"empty file", L"Empty.tr", L""},
        {"byte-order mark only", L"Bom.tr", L"\xFEFF"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring path = folder.File(c.fileName);
        if (c.content)
            WriteTextFile(path, *c.content);
        CTranslationTable table(false);
        table.Store({{1, L"kept"}});
        EXPECT_EQ(table.LoadFile(path), E_FAIL);
        EXPECT_EQ(table.Translate(1, "a"), L"kept");
    }
}

TEST(TranslationTable, LoadMergesIntoWhatIsThere)
{
    TempFolder folder;
    const std::wstring path = folder.File(L"Merge.tr");
    WriteTextFile(path, LanguageFile(L"1\t\"a\"\t\"new\"\r\n"));
    CTranslationTable table(false);
    table.Store({{1, L"old"}, {2, L"kept"}});
    ASSERT_EQ(table.LoadFile(path), S_OK);
    EXPECT_EQ(table.Translate(1, "a"), L"new");
    EXPECT_EQ(table.Translate(2, "b"), L"kept");
}

// Keeps one value under HKLM and puts it back, or removes it, when the test ends.
class SavedMachineValue
{
public:
    SavedMachineValue(const wchar_t* subKey, const wchar_t* name) : m_name(name)
    {
        m_status = ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                                     nullptr, m_key.Put(), nullptr);
        if (m_status != ERROR_SUCCESS)
            return;
        DWORD size = 0;
        if (::RegQueryValueExW(m_key.Get(), name, nullptr, &m_type, nullptr, &size) != ERROR_SUCCESS)
            return;
        m_data.resize(size);
        m_existed = ::RegQueryValueExW(m_key.Get(), name, nullptr, &m_type, m_data.data(), &size) == ERROR_SUCCESS;
        m_data.resize(size);
    }
    ~SavedMachineValue()
    {
        if (m_existed)
            ::RegSetValueExW(m_key.Get(), m_name.c_str(), 0, m_type, m_data.data(), static_cast<DWORD>(m_data.size()));
        else
            ::RegDeleteValueW(m_key.Get(), m_name.c_str());
    }
    LONG Status() const { return m_status; }

    void SetDword(DWORD value)
    {
        ASSERT_EQ(::RegSetValueExW(m_key.Get(), m_name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                   sizeof(value)),
                  ERROR_SUCCESS);
    }
    void SetString(const std::wstring& value)
    {
        ASSERT_EQ(::RegSetValueExW(m_key.Get(), m_name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
    void Remove() { ::RegDeleteValueW(m_key.Get(), m_name.c_str()); }

private:
    std::wstring m_name;
    qs::UniqueRegKey m_key;
    LONG m_status = ERROR_SUCCESS;
    bool m_existed = false;
    DWORD m_type = 0;
    std::vector<BYTE> m_data;
};

// The language settings of the core and the console, and language files in the folder of this
// test program (the host process's executable), all restored afterwards.
class LanguageSetting : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_coreLanguage.Status(), ERROR_SUCCESS);
        ASSERT_EQ(m_consoleLanguage.Status(), ERROR_SUCCESS);
        ASSERT_EQ(m_includeIds.Status(), ERROR_SUCCESS);
        wchar_t path[MAX_PATH];
        const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
        ASSERT_GT(length, 0u);
        ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));
        m_hostFolder = path;
        m_hostFolder.resize(m_hostFolder.find_last_of(L'\\') + 1);
    }
    void TearDown() override
    {
        for (const std::wstring& file : m_files)
            ::DeleteFileW(file.c_str());
    }

    void WriteLanguageFile(const wchar_t* englishName, const std::wstring& entries)
    {
        const std::wstring path = m_hostFolder + englishName + L".tr";
        m_files.push_back(path);
        WriteTextFile(path, LanguageFile(entries));
    }

    SavedMachineValue m_coreLanguage{kCoreKey, L"Language"};
    SavedMachineValue m_consoleLanguage{kConsoleKey, L"Language"};
    SavedMachineValue m_includeIds{kCoreKey, L"IncludeTransId"};
    std::wstring m_hostFolder;
    std::vector<std::wstring> m_files;
};

TEST_F(LanguageSetting, ProcessTableLoadsTheFileNextToTheHostExecutable)
{
    m_coreLanguage.SetDword(1034);
    WriteLanguageFile(L"Spanish", L"2967\t\"Started\"\t\"Iniciado\"\r\n");
    ASSERT_EQ(qs::LoadTranslations(false), S_OK);
    EXPECT_EQ(qs::TranslationTable().Language(), 1034);
    const std::wstring prefix = qs::ReadIncludeIdsSetting() ? L"(-2967-)" : L"";
    EXPECT_EQ(qs::Translate(2967, "Started"), prefix + L"Iniciado");
}

TEST_F(LanguageSetting, ConsoleAndCoreEachReadTheirOwnKey)
{
    m_coreLanguage.SetDword(1034);
    m_consoleLanguage.SetDword(1036);
    WriteLanguageFile(L"Spanish", L"1\t\"Yes\"\t\"S\u00ED\"\r\n");
    WriteLanguageFile(L"French", L"1\t\"Yes\"\t\"Oui\"\r\n");

    CTranslationTable console(false);
    ASSERT_EQ(console.Load(true), S_OK);
    EXPECT_EQ(console.Language(), 1036);
    EXPECT_EQ(console.Translate(1, "Yes"), L"Oui");

    CTranslationTable core(false);
    ASSERT_EQ(core.Load(false), S_OK);
    EXPECT_EQ(core.Language(), 1034);
    EXPECT_EQ(core.Translate(1, "Yes"), L"S\u00ED");
}

TEST_F(LanguageSetting, UnknownLanguageOrMissingFileFailsAndKeepsTheTable)
{
    struct Case
    {
        const char* name;
        DWORD language;
    };
    // Russian is not among the known languages; German is, but has no file here.
    const Case cases[] = {{"unknown language", 1049}, {"no file", 1031}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_coreLanguage.SetDword(c.language);
        CTranslationTable table(false);
        table.Store({{1, L"kept"}});
        EXPECT_EQ(table.Load(false), E_FAIL);
        EXPECT_EQ(table.Language(), c.language);
        EXPECT_EQ(table.Translate(1, "Yes"), L"kept");
    }
}

TEST_F(LanguageSetting, MissingOrNonDwordValueKeepsTheLanguage)
{
    WriteLanguageFile(L"Spanish", L"1\t\"Yes\"\t\"S\u00ED\"\r\n");
    CTranslationTable table(false);

    m_coreLanguage.Remove();
    EXPECT_EQ(table.Load(false), E_FAIL) << "English.tr is not there";
    EXPECT_EQ(table.Language(), CTranslationTable::kDefaultLanguage);

    m_coreLanguage.SetString(L"1034");
    EXPECT_EQ(table.Load(false), E_FAIL);
    EXPECT_EQ(table.Language(), CTranslationTable::kDefaultLanguage);

    m_coreLanguage.SetDword(1034);
    ASSERT_EQ(table.Load(false), S_OK);
    m_coreLanguage.SetString(L"1036");
    EXPECT_EQ(table.Load(false), S_OK);
    EXPECT_EQ(table.Language(), 1034);
    EXPECT_EQ(table.Translate(1, "Yes"), L"S\u00ED");
}

TEST_F(LanguageSetting, IncludeTransIdIsADwordAboveZero)
{
    struct Case
    {
        const char* name;
        std::optional<DWORD> dword;
        const wchar_t* string;
        bool expected;
    };
    const Case cases[] = {
        {"missing", std::nullopt, nullptr, false},
        {"zero", 0u, nullptr, false},
        {"one", 1u, nullptr, true},
        {"seven", 7u, nullptr, true},
        {"text", std::nullopt, L"1", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_includeIds.Remove();
        if (c.dword)
            m_includeIds.SetDword(*c.dword);
        if (c.string)
            m_includeIds.SetString(c.string);
        EXPECT_EQ(qs::ReadIncludeIdsSetting(), c.expected);
    }
}

} // namespace
