#pragma once
// Creates the product's settings key for a test and removes the values the test names afterwards.
#include <windows.h>

#include <string>
#include <vector>

#include "QSFramework/com/Handles.h"
#include "QSFramework/tool/LastRun.h"

namespace qs::test
{

class ProductSettingsKey
{
public:
    ProductSettingsKey()
    {
        ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kProductSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, m_key.Put(),
                          nullptr);
    }
    ~ProductSettingsKey()
    {
        for (const std::wstring& name : m_owned)
            ::RegDeleteValueW(m_key.Get(), name.c_str());
    }

    // The value is deleted now and again when the fixture ends.
    void Own(const std::wstring& name)
    {
        ::RegDeleteValueW(m_key.Get(), name.c_str());
        m_owned.push_back(name);
    }
    LSTATUS SetString(const std::wstring& name, const std::wstring& text)
    {
        Own(name);
        return ::RegSetValueExW(m_key.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    HKEY Get() const { return m_key.Get(); }

private:
    UniqueRegKey m_key;
    std::vector<std::wstring> m_owned;
};

} // namespace qs::test
