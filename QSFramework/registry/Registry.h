#pragma once
// Registry keys and typed values. Every read returns the value or the error as an HRESULT and
// leaves its output untouched on failure, so a caller that keeps a default just ignores the
// result: 0x80070002 for a missing key or value, 0x8007000D (invalid data) for a value of the
// wrong type or size, 0x800700EA (more data) for one larger than the read allows.
#include <windows.h>

#include <string>
#include <vector>

#include "QSFramework/com/Handles.h"

namespace qs
{

// Opens root\subKey with the given access; never creates it.
HRESULT OpenRegistryKey(HKEY root, const wchar_t* subKey, REGSAM access, UniqueRegKey& key) noexcept;

// Opens root\subKey, creating it (and the keys above it) when it is missing; created says which.
HRESULT CreateRegistryKey(HKEY root, const wchar_t* subKey, REGSAM access, UniqueRegKey& key, bool& created) noexcept;

// A REG_DWORD of exactly four bytes.
HRESULT ReadDwordValue(HKEY key, const wchar_t* name, DWORD& value) noexcept;

// Strings of at most this many bytes are read.
constexpr DWORD kMaxStringValueBytes = 64 * 1024;

// A REG_SZ, or a REG_EXPAND_SZ with its environment variables expanded; the text ends at its
// first null, whether or not the value stores one.
HRESULT ReadStringValue(HKEY key, const wchar_t* name, std::wstring& value) noexcept;

// A REG_BINARY of at most maxBytes bytes.
HRESULT ReadBinaryValue(HKEY key, const wchar_t* name, DWORD maxBytes, std::vector<BYTE>& data) noexcept;

HRESULT WriteBinaryValue(HKEY key, const wchar_t* name, const void* data, DWORD bytes) noexcept;

// A REG_DWORD under HKEY_LOCAL_MACHINE\subKey, opened to query values only.
HRESULT ReadMachineDword(const wchar_t* subKey, const wchar_t* name, DWORD& value) noexcept;

} // namespace qs
