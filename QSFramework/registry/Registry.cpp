#include "QSFramework/registry/Registry.h"

#include <cstring>

#include "QSFramework/com/HResult.h"

namespace qs
{
namespace
{

constexpr DWORD TypeBit(DWORD type) noexcept { return type < 32 ? 1u << type : 0; }

HRESULT InvalidData() noexcept { return HResultFromWin32(ERROR_INVALID_DATA); }

// The raw bytes and type of a value whose type is one of acceptedTypes (a set of TypeBit) and
// whose size is at most maxBytes.
HRESULT ReadRawValue(HKEY key, const wchar_t* name, DWORD acceptedTypes, DWORD maxBytes, DWORD& type,
                     std::vector<BYTE>& data)
{
    DWORD foundType = REG_NONE;
    DWORD size = 0;
    RETURN_IF_WIN32_ERROR(::RegQueryValueExW(key, name, nullptr, &foundType, nullptr, &size));
    RETURN_HR_IF(InvalidData(), (TypeBit(foundType) & acceptedTypes) == 0);
    RETURN_HR_IF(HResultFromWin32(ERROR_MORE_DATA), size > maxBytes);
    std::vector<BYTE> bytes(size);
    DWORD readType = REG_NONE;
    RETURN_IF_WIN32_ERROR(::RegQueryValueExW(key, name, nullptr, &readType, bytes.data(), &size));
    // The value may have been replaced between the two reads.
    RETURN_HR_IF(InvalidData(), readType != foundType);
    bytes.resize(size);
    type = readType;
    data = std::move(bytes);
    return S_OK;
}

// The text with its environment variables expanded; the text itself when expansion fails.
std::wstring ExpandEnvironment(const std::wstring& text)
{
    const DWORD chars = ::ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (chars == 0)
        return text;
    std::wstring expanded(chars, L'\0');
    const DWORD written = ::ExpandEnvironmentStringsW(text.c_str(), expanded.data(), chars);
    if (written == 0 || written > chars)
        return text;
    expanded.resize(written - 1);
    return expanded;
}

// Stored strings may or may not carry their terminating null; the text ends at the first one.
std::wstring TextOf(const std::vector<BYTE>& data)
{
    std::wstring text(data.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
    const size_t end = text.find(L'\0');
    if (end != std::wstring::npos)
        text.resize(end);
    return text;
}

} // namespace

HRESULT OpenRegistryKey(HKEY root, const wchar_t* subKey, REGSAM access, UniqueRegKey& key) noexcept
{
    UniqueRegKey opened;
    RETURN_IF_WIN32_ERROR(::RegOpenKeyExW(root, subKey, 0, access, opened.Put()));
    key = std::move(opened);
    return S_OK;
}

HRESULT CreateRegistryKey(HKEY root, const wchar_t* subKey, REGSAM access, UniqueRegKey& key, bool& created) noexcept
{
    UniqueRegKey opened;
    DWORD disposition = 0;
    RETURN_IF_WIN32_ERROR(::RegCreateKeyExW(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                                            opened.Put(), &disposition));
    key = std::move(opened);
    created = disposition == REG_CREATED_NEW_KEY;
    return S_OK;
}

HRESULT ReadDwordValue(HKEY key, const wchar_t* name, DWORD& value) noexcept
{
    DWORD type = REG_NONE;
    DWORD data = 0;
    DWORD size = sizeof(data);
    const LSTATUS status = ::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
    // A larger value reports its type and size too, and is refused with the rest.
    if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA)
        return HResultFromWin32(static_cast<DWORD>(status));
    RETURN_HR_IF(InvalidData(), type != REG_DWORD || size != sizeof(data));
    value = data;
    return S_OK;
}

HRESULT ReadStringValue(HKEY key, const wchar_t* name, std::wstring& value) noexcept
{
    return GuardedCall([&]() -> HRESULT {
        DWORD type = REG_NONE;
        std::vector<BYTE> data;
        RETURN_IF_FAILED(
            ReadRawValue(key, name, TypeBit(REG_SZ) | TypeBit(REG_EXPAND_SZ), kMaxStringValueBytes, type, data));
        const std::wstring text = TextOf(data);
        value = type == REG_EXPAND_SZ ? ExpandEnvironment(text) : text;
        return S_OK;
    });
}

HRESULT ReadBinaryValue(HKEY key, const wchar_t* name, DWORD maxBytes, std::vector<BYTE>& data) noexcept
{
    return GuardedCall([&]() -> HRESULT {
        DWORD type = REG_NONE;
        return ReadRawValue(key, name, TypeBit(REG_BINARY), maxBytes, type, data);
    });
}

HRESULT WriteBinaryValue(HKEY key, const wchar_t* name, const void* data, DWORD bytes) noexcept
{
    RETURN_IF_WIN32_ERROR(::RegSetValueExW(key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), bytes));
    return S_OK;
}

HRESULT ReadMachineDword(const wchar_t* subKey, const wchar_t* name, DWORD& value) noexcept
{
    UniqueRegKey key;
    RETURN_IF_FAILED(OpenRegistryKey(HKEY_LOCAL_MACHINE, subKey, KEY_QUERY_VALUE, key));
    return ReadDwordValue(key.Get(), name, value);
}

} // namespace qs
