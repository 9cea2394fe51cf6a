#pragma once
// The process-wide table of translated texts: loaded once from the language file named by the
// "Language" setting, asked for every text the tools show to people.
#include <windows.h>

#include <cstdint>
#include <string>

#include "QSFramework/com/Handles.h"
#include "QSFramework/text/TranslationFile.h"

namespace qs
{

struct LanguageInfo
{
    WORD id;
    const wchar_t* englishName; // also names the language file: "<englishName>.tr"
    const wchar_t* nativeName;
};

// The language with this id, or null when it is not known.
const LanguageInfo* FindLanguage(WORD id) noexcept;

// Whether translated texts show their id: "IncludeTransId" greater than 0 under the core key.
bool ReadIncludeIdsSetting() noexcept;

class CTranslationTable
{
public:
    static constexpr WORD kDefaultLanguage = 1033;

    explicit CTranslationTable(bool includeIds) noexcept;
    CTranslationTable(const CTranslationTable&) = delete;
    CTranslationTable& operator=(const CTranslationTable&) = delete;

    // Takes the language from the "Language" value of the console's or the core's key (a missing
    // or non-DWORD value keeps the current one) and loads its file from the folder of the host
    // process's executable. S_OK; E_FAIL for an unknown language, a file that cannot be opened or
    // has no header line; the read error as an HRESULT. A failed load keeps the table as it was.
    HRESULT Load(bool forConsole) noexcept;
    // Loads one language file; the same results as Load.
    HRESULT LoadFile(const std::wstring& path) noexcept;

    // The translated text of id, else defaultText (in the system's ANSI code page) as UTF-16;
    // preceded by "(-id-)" when ids are shown.
    std::wstring Translate(std::int32_t id, const char* defaultText);

    // Adds texts, replacing those of the same ids.
    void Store(const TranslationEntries& entries);

    WORD Language() noexcept;

private:
    CriticalSection m_lock{10};
    TranslationEntries m_texts;
    WORD m_language = kDefaultLanguage;
    const bool m_includeIds;
};

// The table of this process, made on first use with the "IncludeTransId" setting.
CTranslationTable& TranslationTable() noexcept;

// Loads the process's table. The module uses the core key (forConsole false).
HRESULT LoadTranslations(bool forConsole) noexcept;

// Looks a text up in the process's table.
std::wstring Translate(std::int32_t id, const char* defaultText);

} // namespace qs
