#include "qsdb/SqlTemplate.h"

#include <algorithm>
#include <climits>
#include <set>
#include <utility>
#include <vector>

#include "qsdb/DbError.h"
#include "qsdb/SqlLiterals.h"

namespace qsdb
{

namespace
{

// One placeholder in the text: where it starts, how long it is and its number.
struct Placeholder
{
    size_t offset;
    size_t length;
    int number;
};

// The number of "%<digits>%" at offset, written as the number is (no sign, no leading zero, no
// overflow), or -1 when no placeholder starts there.
int PlaceholderNumberAt(std::wstring_view text, size_t offset, size_t& length)
{
    size_t end = offset + 1;
    long long number = 0;
    while (end < text.size() && text[end] >= L'0' && text[end] <= L'9')
    {
        number = number * 10 + (text[end] - L'0');
        if (number > INT_MAX)
            return -1;
        ++end;
    }
    const size_t digits = end - offset - 1;
    if (digits == 0 || end >= text.size() || text[end] != L'%')
        return -1;
    if (digits > 1 && text[offset + 1] == L'0')
        return -1;
    length = end - offset + 1;
    return static_cast<int>(number);
}

// Every placeholder of the text from left to right; a placeholder's closing percent sign never
// opens the next one, so "%10%" holds no "%1%" and "%1%%2%" holds both.
std::vector<Placeholder> FindPlaceholders(std::wstring_view text)
{
    std::vector<Placeholder> found;
    size_t offset = 0;
    while ((offset = text.find(L'%', offset)) != std::wstring_view::npos)
    {
        size_t length = 0;
        const int number = PlaceholderNumberAt(text, offset, length);
        if (number < 0)
        {
            ++offset;
            continue;
        }
        found.push_back({offset, length, number});
        offset += length;
    }
    return found;
}

std::wstring TagText(int number) { return L"%" + std::to_wstring(number) + L"%"; }

[[noreturn]] void ThrowTagError(int number, const wchar_t* what)
{
    throw CDbError(E_INVALIDARG, L"Tag " + TagText(number) + what);
}

} // namespace

CSqlTemplate::CSqlTemplate(std::wstring text) : m_Text(std::move(text))
{
    std::set<int> numbers;
    for (const Placeholder& placeholder : FindPlaceholders(m_Text))
        numbers.insert(placeholder.number);
    while (numbers.count(m_ParameterCount + 1) != 0)
        ++m_ParameterCount;
}

void CSqlTemplate::BindString(int number, std::wstring_view value, bool quoted)
{
    m_Values[number] = SqlStringLiteral(value, quoted);
}

void CSqlTemplate::BindInteger(int number, uint32_t value) { m_Values[number] = SqlIntegerLiteral(value); }

void CSqlTemplate::BindDouble(int number, double value)
{
    std::optional<std::wstring> literal = SqlDoubleLiteral(value);
    if (!literal)
        throw CDbError(E_INVALIDARG, L"Tag " + TagText(number) + L" is bound to a value that is not a finite number");
    m_Values[number] = std::move(*literal);
}

std::wstring CSqlTemplate::Build() const
{
    const std::vector<Placeholder> placeholders = FindPlaceholders(m_Text);
    const auto present = [&](int number) {
        return std::any_of(placeholders.begin(), placeholders.end(),
                           [number](const Placeholder& placeholder) { return placeholder.number == number; });
    };
    for (const auto& [number, value] : m_Values)
    {
        if (!present(number))
            ThrowTagError(number, L" not found");
    }

    std::wstring statement;
    std::set<int> substituted;
    std::set<int> left;
    size_t copied = 0;
    for (const Placeholder& placeholder : placeholders)
    {
        statement.append(m_Text, copied, placeholder.offset - copied);
        copied = placeholder.offset + placeholder.length;
        const auto value = m_Values.find(placeholder.number);
        if (value != m_Values.end() && substituted.insert(placeholder.number).second)
        {
            statement.append(value->second);
            continue;
        }
        statement.append(m_Text, placeholder.offset, placeholder.length);
        left.insert(placeholder.number);
    }
    statement.append(m_Text, copied);

    for (int number = 1; number <= m_ParameterCount; ++number)
    {
        if (left.count(number) != 0)
            ThrowTagError(number, L" not defined");
    }
    return statement;
}

} // namespace qsdb
