#include "qsdb/SqlLiterals.h"

#include <charconv>
#include <cmath>
#include <iterator>

namespace qsdb
{

namespace
{

// Numbers are ASCII digits, signs, a point and an exponent: widening is a copy.
std::wstring Widen(const char* begin, const char* end) { return std::wstring(begin, end); }

} // namespace

std::wstring SqlStringLiteral(std::wstring_view value, bool quoted)
{
    std::wstring literal;
    literal.reserve(value.size() + 2);
    if (quoted)
        literal.push_back(L'\'');
    for (const wchar_t c : value)
    {
        literal.push_back(c);
        if (c == L'\'')
            literal.push_back(L'\'');
    }
    if (quoted)
        literal.push_back(L'\'');
    return literal;
}

std::wstring SqlIntegerLiteral(uint32_t value)
{
    char buffer[16];
    const auto result = std::to_chars(std::begin(buffer), std::end(buffer), value);
    return Widen(buffer, result.ptr);
}

std::optional<std::wstring> SqlDoubleLiteral(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // to_chars never consults a locale; general format with precision 18 is printf's "%.18g".
    char buffer[40];
    const auto result = std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::general, 18);
    return Widen(buffer, result.ptr);
}

} // namespace qsdb
