#include "console/core/Json.h"

#include <charconv>
#include <cmath>
#include <cwchar>

namespace qsctl
{
namespace
{

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void AppendUnicodeEscape(std::wstring& out, wchar_t c)
{
    wchar_t buffer[8];
    std::swprintf(buffer, 8, L"\\u%04x", static_cast<unsigned>(c));
    out += buffer;
}

// The two-character escape JSON has for c, or nullptr.
const wchar_t* ShortEscape(wchar_t c) noexcept
{
    switch (c)
    {
    case L'"':
        return L"\\\"";
    case L'\\':
        return L"\\\\";
    case L'\b':
        return L"\\b";
    case L'\f':
        return L"\\f";
    case L'\n':
        return L"\\n";
    case L'\r':
        return L"\\r";
    case L'\t':
        return L"\\t";
    default:
        return nullptr;
    }
}

void AppendAscii(std::wstring& out, wchar_t c)
{
    if (c == L'"' || c == L'\\')
        out += ShortEscape(c);
    else if (c >= 0x20 && c < 0x7F)
        out += c;
    else
        AppendUnicodeEscape(out, c);
}

// Appends the character at text[i]; returns how many were taken: 2 for a surrogate pair, else 1.
std::size_t AppendUnicode(std::wstring& out, std::wstring_view text, std::size_t i)
{
    const wchar_t c = text[i];
    if (const wchar_t* escape = ShortEscape(c))
    {
        out += escape;
        return 1;
    }
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
    {
        out += c;
        out += text[i + 1];
        return 2;
    }
    if (c < 0x20 || IsHighSurrogate(c) || IsLowSurrogate(c))
        AppendUnicodeEscape(out, c);
    else
        out += c;
    return 1;
}

} // namespace

std::wstring JsonQuote(std::wstring_view text, JsonCharacters characters)
{
    std::wstring out;
    out.reserve(text.size() + 2);
    out += L'"';
    for (std::size_t i = 0; i < text.size();)
    {
        if (characters == JsonCharacters::Ascii)
            AppendAscii(out, text[i++]);
        else
            i += AppendUnicode(out, text, i);
    }
    out += L'"';
    return out;
}

void JsonWriter::BeforeValue()
{
    if (m_afterKey)
    {
        m_afterKey = false;
        return;
    }
    if (!m_hasMembers.empty())
    {
        if (m_hasMembers.back())
            m_text += L',';
        m_hasMembers.back() = true;
    }
}

void JsonWriter::Open(wchar_t bracket)
{
    BeforeValue();
    m_text += bracket;
    m_hasMembers.push_back(false);
}

void JsonWriter::Close(wchar_t bracket)
{
    if (!m_hasMembers.empty())
        m_hasMembers.pop_back();
    m_text += bracket;
}

JsonWriter& JsonWriter::BeginObject()
{
    Open(L'{');
    return *this;
}

JsonWriter& JsonWriter::EndObject()
{
    Close(L'}');
    return *this;
}

JsonWriter& JsonWriter::BeginArray()
{
    Open(L'[');
    return *this;
}

JsonWriter& JsonWriter::EndArray()
{
    Close(L']');
    return *this;
}

JsonWriter& JsonWriter::Key(std::wstring_view key)
{
    BeforeValue();
    m_text += JsonQuote(key, m_characters);
    m_text += L':';
    m_afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::wstring_view value)
{
    BeforeValue();
    m_text += JsonQuote(value, m_characters);
    return *this;
}

JsonWriter& JsonWriter::Integer(std::int64_t value)
{
    BeforeValue();
    m_text += std::to_wstring(value);
    return *this;
}

JsonWriter& JsonWriter::Unsigned(std::uint64_t value)
{
    BeforeValue();
    m_text += std::to_wstring(value);
    return *this;
}

JsonWriter& JsonWriter::Double(double value)
{
    if (!std::isfinite(value))
        return Null();
    BeforeValue();
    // The shortest text that reads back as the same double.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof(buffer), value).ptr;
    m_text.append(buffer, end);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value)
{
    BeforeValue();
    m_text += value ? L"true" : L"false";
    return *this;
}

JsonWriter& JsonWriter::Null()
{
    BeforeValue();
    m_text += L"null";
    return *this;
}

} // namespace qsctl
