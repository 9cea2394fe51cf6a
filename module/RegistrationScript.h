#pragma once
// Writes and removes the module's keys under HKEY_CLASSES_ROOT from a table of entries whose texts
// name replacements as %NAME%.
#include <windows.h>

#include <map>
#include <span>
#include <string>

namespace qs
{

struct RegistryEntry
{
    const wchar_t* key;       // below HKEY_CLASSES_ROOT
    const wchar_t* valueName; // nullptr: the key's default value
    const wchar_t* data;      // nullptr: the key alone, no value
};

class CRegistrationScript
{
public:
    void AddReplacement(const std::wstring& name, const std::wstring& value);

    // Replaces every %NAME% of a known replacement; other text stays as it is.
    std::wstring Expand(std::wstring_view text) const;

    // Register mode: creates each key and sets its value. Stops at the first failure.
    HRESULT Register(std::span<const RegistryEntry> entries) const noexcept;
    // Remove mode: deletes each key with everything below it; a key already gone is no failure.
    HRESULT Remove(std::span<const wchar_t* const> keys) const noexcept;

private:
    std::map<std::wstring, std::wstring> m_replacements;
};

} // namespace qs
