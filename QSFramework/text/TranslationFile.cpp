#include "QSFramework/text/TranslationFile.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace qs
{
namespace
{

// The non-empty pieces of text between any of the separators: every CR and every LF ends a line,
// runs of TABs separate fields.
std::vector<std::wstring_view> SplitNonEmpty(std::wstring_view text, const wchar_t* separators)
{
    std::vector<std::wstring_view> pieces;
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = std::min(text.find_first_of(separators, start), text.size());
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// A decimal text id, optionally signed, that fits 32 bits.
std::optional<std::int32_t> ParseId(std::wstring_view field)
{
    const bool negative = !field.empty() && field.front() == L'-';
    if (!field.empty() && (field.front() == L'-' || field.front() == L'+'))
        field.remove_prefix(1);
    if (field.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (const wchar_t c : field)
    {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        value = value * 10 + (c - L'0');
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

wchar_t EscapedCharacter(wchar_t c)
{
    switch (c)
    {
    case L'n':
        return L'\n';
    case L'r':
        return L'\r';
    case L't':
        return L'\t';
    case L'v':
        return L'\v';
    case L'b':
        return L'\b';
    case L'f':
        return L'\f';
    default:
        return c;
    }
}

// Decodes the backslash escapes, then drops the first and last character (the enclosing quotation
// marks).
std::wstring DecodeText(std::wstring_view field)
{
    std::wstring decoded;
    decoded.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i)
    {
        if (field[i] == L'\\' && i + 1 < field.size())
            decoded.push_back(EscapedCharacter(field[++i]));
        else
            decoded.push_back(field[i]);
    }
    return decoded.size() < 2 ? std::wstring() : decoded.substr(1, decoded.size() - 2);
}

} // namespace

std::optional<TranslationEntries> ParseTranslationFile(std::wstring_view content)
{
    if (!content.empty())
        content.remove_prefix(1);
    const std::vector<std::wstring_view> lines = SplitNonEmpty(content, L"\r\n");
    if (lines.empty() || lines.front() != kTranslationFileHeader)
        return std::nullopt;

    TranslationEntries entries;
    for (size_t index = 1; index < lines.size(); ++index)
    {
        const std::vector<std::wstring_view> fields = SplitNonEmpty(lines[index], L"\t");
        if (fields.size() != 3)
            continue;
        const std::optional<std::int32_t> id = ParseId(fields[0]);
        if (!id)
            continue;
        entries.insert_or_assign(*id, DecodeText(fields[2]));
    }
    return entries;
}

} // namespace qs
