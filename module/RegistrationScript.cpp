#include "module/RegistrationScript.h"

#include "QSFramework/com/HResult.h"
#include "QSFramework/com/Handles.h"

namespace qs
{

void CRegistrationScript::AddReplacement(const std::wstring& name, const std::wstring& value)
{
    m_replacements[name] = value;
}

std::wstring CRegistrationScript::Expand(std::wstring_view text) const
{
    std::wstring result;
    size_t position = 0;
    while (position < text.size())
    {
        const size_t open = text.find(L'%', position);
        const size_t close = open == std::wstring_view::npos ? open : text.find(L'%', open + 1);
        if (close == std::wstring_view::npos)
            break;
        result.append(text.substr(position, open - position));
        const auto found = m_replacements.find(std::wstring(text.substr(open + 1, close - open - 1)));
        if (found != m_replacements.end())
        {
            result.append(found->second);
            position = close + 1;
        }
        else
        {
            result.push_back(L'%');
            position = open + 1;
        }
    }
    result.append(text.substr(std::min(position, text.size())));
    return result;
}

HRESULT CRegistrationScript::Register(std::span<const RegistryEntry> entries) const noexcept
{
    return GuardedCall([&]() -> HRESULT {
        for (const RegistryEntry& entry : entries)
        {
            UniqueRegKey key;
            RETURN_IF_WIN32_ERROR(::RegCreateKeyExW(HKEY_CLASSES_ROOT, Expand(entry.key).c_str(), 0, nullptr, 0,
                                                    KEY_SET_VALUE, nullptr, key.Put(), nullptr));
            if (!entry.data)
                continue;
            const std::wstring data = Expand(entry.data);
            RETURN_IF_WIN32_ERROR(::RegSetValueExW(key.Get(), entry.valueName, 0, REG_SZ,
                                                   reinterpret_cast<const BYTE*>(data.c_str()),
                                                   static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))));
        }
        return S_OK;
    });
}

HRESULT CRegistrationScript::Remove(std::span<const wchar_t* const> keys) const noexcept
{
    return GuardedCall([&]() -> HRESULT {
        for (const wchar_t* key : keys)
        {
            const LSTATUS status = ::RegDeleteTreeW(HKEY_CLASSES_ROOT, Expand(key).c_str());
            if (status != ERROR_FILE_NOT_FOUND)
                RETURN_IF_WIN32_ERROR(status);
        }
        return S_OK;
    });
}

} // namespace qs
