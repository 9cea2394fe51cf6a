#pragma once
// SQL text with numbered placeholders (%1%, %2%, ...) and the values bound to them, turned into a
// finished statement in one pass over the text: a bound value is copied as it is, so a value that
// itself holds "%2%" (a path, a cookie name) is never substituted again.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace qsdb
{

class CSqlTemplate
{
public:
    // Counts the placeholders numbered without gaps from %1%.
    explicit CSqlTemplate(std::wstring text);

    const std::wstring& Text() const { return m_Text; }
    int ParameterCount() const { return m_ParameterCount; }
    const std::map<int, std::wstring>& Values() const { return m_Values; }

    // Single quotes doubled; enclosed in single quotes when quoted is set.
    void BindString(int number, std::wstring_view value, bool quoted);
    void BindInteger(int number, uint32_t value);
    // Throws CDbError (E_INVALIDARG) for NaN and infinity.
    void BindDouble(int number, double value);

    // The first placeholder of each bound number takes its value. Throws CDbError (E_INVALIDARG)
    // "Tag %n% not found" for a bound number the text lacks, then "Tag %n% not defined" for a
    // placeholder from %1% to the count that is left in the statement.
    std::wstring Build() const;

private:
    std::wstring m_Text;
    int m_ParameterCount = 0;
    std::map<int, std::wstring> m_Values;
};

} // namespace qsdb
