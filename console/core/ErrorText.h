#pragma once
// Readable texts for failed HRESULTs.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace qsctl
{

// "0x0000FFFF": "0x" and eight upper-case hexadecimal digits.
std::wstring FormatHex32(std::uint32_t value);

// "0x80004001".
inline std::wstring FormatHResult(HRESULT hr) { return FormatHex32(static_cast<std::uint32_t>(hr)); }

// A short text for common COM codes that the system's message tables may lack; empty for others.
std::wstring_view BuiltInHResultText(HRESULT hr);

// The system's text for hr (FormatMessageW; a Win32 code wrapped in an HRESULT is also looked up
// by its code), without the trailing line break; empty when the system has none.
std::wstring SystemHResultText(HRESULT hr);

// The system's text, else the built-in one, else "unknown error".
std::wstring DescribeHResult(HRESULT hr);

// "operation failed: 0x80004001 Not implemented".
std::wstring FormatFailure(std::wstring_view operation, HRESULT hr, std::wstring_view description);

} // namespace qsctl
