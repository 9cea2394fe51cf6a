#pragma once
// JSON text built as UTF-16; the output stream encodes it (UTF-8 for pipes and files).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qsctl
{

// How JSON strings carry the characters they hold.
enum class JsonCharacters
{
    // Quotes, backslashes and control characters are escaped; other characters stay as they are,
    // except unpaired surrogates, which no encoding can carry and so are written as \u escapes.
    Unicode,
    // Quotes and backslashes are escaped, and every character outside printable ASCII is a \u
    // escape (a pair of them outside the BMP), so the text is ASCII whatever it holds.
    Ascii,
};

// The JSON string literal for text, quotes included.
std::wstring JsonQuote(std::wstring_view text, JsonCharacters characters = JsonCharacters::Unicode);

// Writes one JSON value with objects and arrays nested in it; commas come by themselves.
class JsonWriter
{
public:
    explicit JsonWriter(JsonCharacters characters = JsonCharacters::Unicode) noexcept : m_characters(characters) {}

    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::wstring_view key);

    JsonWriter& String(std::wstring_view value);
    JsonWriter& Integer(std::int64_t value);
    JsonWriter& Unsigned(std::uint64_t value);
    // Not-a-number and infinities have no JSON form and become null.
    JsonWriter& Double(double value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

    // A key and its value in one call. Distinct names keep a string literal from turning into a
    // bool through overload resolution.
    JsonWriter& StringField(std::wstring_view key, std::wstring_view value) { return Key(key).String(value); }
    JsonWriter& IntegerField(std::wstring_view key, std::int64_t value) { return Key(key).Integer(value); }
    JsonWriter& UnsignedField(std::wstring_view key, std::uint64_t value) { return Key(key).Unsigned(value); }
    JsonWriter& BoolField(std::wstring_view key, bool value) { return Key(key).Bool(value); }

    const std::wstring& Text() const noexcept { return m_text; }

private:
    void BeforeValue();
    void Open(wchar_t bracket);
    void Close(wchar_t bracket);

    JsonCharacters m_characters;
    std::wstring m_text;
    std::vector<bool> m_hasMembers; // one entry per open object or array
    bool m_afterKey = false;
};

} // namespace qsctl
