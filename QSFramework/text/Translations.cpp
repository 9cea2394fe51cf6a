#include "QSFramework/text/Translations.h"
#include "QSFramework/com/ModulePath.h"

#include <vector>

#include "QSFramework/com/HResult.h"
#include "QSFramework/registry/Registry.h"
#include "QSFramework/registry/SettingsKeys.h"

namespace qs
{
namespace
{

constexpr DWORD kReadChunkBytes = 32768;

constexpr LanguageInfo kLanguages[] = {
    {1033, L"English", L"English"}, {1034, L"Spanish", L"Espa\u00F1ol"},        {1036, L"French", L"Fran\u00E7ais"},
    {1031, L"German", L"Deutsch"},  {1041, L"Japanese", L"\u65E5\u672C\u8A9E"}, {4, L"Chinese", L"\u4E2D\u6587"},
};

// The folder of the host process's executable, with its trailing backslash.
HRESULT HostFolder(std::wstring& folder)
{
    std::wstring path;
    RETURN_IF_FAILED(ModuleFilePath(nullptr, path));
    folder = path.substr(0, path.find_last_of(L'\\') + 1);
    return S_OK;
}

// The whole file as UTF-16 code units, read in chunks until a read returns no bytes.
HRESULT ReadLanguageFile(const std::wstring& path, std::wstring& content)
{
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    RETURN_HR_IF(E_FAIL, !file);
    std::vector<char> bytes;
    std::vector<char> chunk(kReadChunkBytes);
    for (;;)
    {
        DWORD read = 0;
        RETURN_IF_WIN32_BOOL_FALSE(::ReadFile(file.Get(), chunk.data(), kReadChunkBytes, &read, nullptr));
        if (read == 0)
            break;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + read);
    }
    content.assign(bytes.size() / sizeof(wchar_t), L'\0');
    memcpy(content.data(), bytes.data(), content.size() * sizeof(wchar_t));
    return S_OK;
}

std::wstring AnsiToWide(const char* text)
{
    if (!text)
        return {};
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    if (::MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length) != length)
        return {};
    wide.resize(static_cast<size_t>(length) - 1);
    return wide;
}

} // namespace

const LanguageInfo* FindLanguage(WORD id) noexcept
{
    for (const LanguageInfo& language : kLanguages)
        if (language.id == id)
            return &language;
    return nullptr;
}

bool ReadIncludeIdsSetting() noexcept
{
    DWORD includeIds = 0;
    ReadMachineDword(kCoreSettingsKey, L"IncludeTransId", includeIds);
    return includeIds > 0;
}

CTranslationTable::CTranslationTable(bool includeIds) noexcept : m_includeIds(includeIds) {}

HRESULT CTranslationTable::Load(bool forConsole) noexcept
{
    return GuardedCall([&]() -> HRESULT {
        auto lock = m_lock.Lock();
        DWORD language = 0;
        if (SUCCEEDED(ReadMachineDword(forConsole ? kConsoleSettingsKey : kCoreSettingsKey, L"Language", language)))
            m_language = static_cast<WORD>(language);
        const LanguageInfo* info = FindLanguage(m_language);
        RETURN_HR_IF(E_FAIL, !info);
        std::wstring folder;
        RETURN_IF_FAILED(HostFolder(folder));
        return LoadFile(folder + info->englishName + L".tr");
    });
}

HRESULT CTranslationTable::LoadFile(const std::wstring& path) noexcept
{
    return GuardedCall([&]() -> HRESULT {
        auto lock = m_lock.Lock();
        std::wstring content;
        RETURN_IF_FAILED(ReadLanguageFile(path, content));
        const std::optional<TranslationEntries> entries = ParseTranslationFile(content);
        RETURN_HR_IF(E_FAIL, !entries);
        Store(*entries);
        return S_OK;
    });
}

std::wstring CTranslationTable::Translate(std::int32_t id, const char* defaultText)
{
    auto lock = m_lock.Lock();
    std::wstring text = m_includeIds ? L"(-" + std::to_wstring(id) + L"-)" : std::wstring();
    if (const auto found = m_texts.find(id); found != m_texts.end())
        text += found->second;
    else
        text += AnsiToWide(defaultText);
    return text;
}

void CTranslationTable::Store(const TranslationEntries& entries)
{
    auto lock = m_lock.Lock();
    for (const auto& [id, text] : entries)
        m_texts.insert_or_assign(id, text);
}

WORD CTranslationTable::Language() noexcept
{
    auto lock = m_lock.Lock();
    return m_language;
}

CTranslationTable& TranslationTable() noexcept
{
    static CTranslationTable table(ReadIncludeIdsSetting());
    return table;
}

HRESULT LoadTranslations(bool forConsole) noexcept { return TranslationTable().Load(forConsole); }

std::wstring Translate(std::int32_t id, const char* defaultText)
{
    return TranslationTable().Translate(id, defaultText);
}

} // namespace qs
