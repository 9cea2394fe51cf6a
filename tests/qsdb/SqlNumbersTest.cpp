// Numbers bound into statements: the same text under any C or C++ locale, and no text at all for
// values SQL cannot hold.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

#include "qsdb/DbError.h"
#include "qsdb/SqlTemplate.h"

namespace
{

using qsdb::CDbError;
using qsdb::CSqlTemplate;

// A decimal comma and a point between thousands, as a German locale writes numbers.
class GermanPunctuation : public std::numpunct<char>
{
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

class GermanPunctuationW : public std::numpunct<wchar_t>
{
protected:
    wchar_t do_decimal_point() const override { return L','; }
    wchar_t do_thousands_sep() const override { return L'.'; }
    std::string do_grouping() const override { return "\3"; }
};

// Sets the C locale to German (by the first name the runtime knows) and the global C++ locale to
// German punctuation for its lifetime, and puts both back.
class GermanLocale
{
public:
    GermanLocale() : m_CppLocale(std::locale())
    {
        m_CLocale = std::setlocale(LC_ALL, nullptr);
        for (const char* name : {"German", "de-DE", "de_DE", "German_Germany.1252"})
        {
            if (std::setlocale(LC_ALL, name) != nullptr && *std::localeconv()->decimal_point == ',')
            {
                m_Name = name;
                break;
            }
        }
        std::locale::global(
            std::locale(std::locale(std::locale::classic(), new GermanPunctuation), new GermanPunctuationW));
    }
    ~GermanLocale()
    {
        std::locale::global(m_CppLocale);
        std::setlocale(LC_ALL, m_CLocale.c_str());
    }
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;

    // The C locale name that took, empty when none did.
    const std::string& Name() const { return m_Name; }

private:
    std::string m_CLocale;
    std::locale m_CppLocale;
    std::string m_Name;
};

std::wstring BuildDouble(double value)
{
    CSqlTemplate sql(L"%1%");
    sql.BindDouble(1, value);
    return sql.Build();
}

std::wstring BuildInteger(uint32_t value)
{
    CSqlTemplate sql(L"%1%");
    sql.BindInteger(1, value);
    return sql.Build();
}

void ExpectNumberTexts()
{
    const struct
    {
        double value;
        const wchar_t* text;
    } doubles[] = {
        {1234.5, L"1234.5"},
        {0.1, L"0.100000000000000006"},
        {0.0, L"0"},
        {-2.25, L"-2.25"},
        {1.0 / 3.0, L"0.333333333333333315"},
        {4294967296.0, L"4294967296"},
        {123456789012345678.0, L"123456789012345680"},
        {1e20, L"1e+20"},
        {1e-5, L"1.00000000000000008e-05"},
        {46000.75, L"46000.75"},
        {std::numeric_limits<double>::max(), L"1.79769313486231571e+308"},
    };
    for (const auto& c : doubles)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BuildDouble(c.value), c.text);
    }
    const struct
    {
        uint32_t value;
        const wchar_t* text;
    } integers[] = {{0, L"0"}, {1234567, L"1234567"}, {4294967295u, L"4294967295"}};
    for (const auto& c : integers)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BuildInteger(c.value), c.text);
    }
}

TEST(SqlNumbers, AreWrittenWithAPointAndNoGrouping) { ExpectNumberTexts(); }

TEST(SqlNumbers, IgnoreAGermanLocale)
{
    GermanLocale german;
    ASSERT_FALSE(german.Name().empty()) << "no German C locale";
    SCOPED_TRACE(german.Name());
    // The locale took: printf itself now writes a decimal comma.
    wchar_t printed[32];
    std::swprintf(printed, 32, L"%.1f", 1.5);
    ASSERT_STREQ(printed, L"1,5");
    std::wostringstream streamed;
    streamed << 1234.5;
    ASSERT_EQ(streamed.str(), L"1.234,5");
    ExpectNumberTexts();
}

TEST(SqlNumbers, RefuseValuesThatAreNotFinite)
{
    const struct
    {
        const char* name;
        double value;
    } cases[] = {
        {"NaN", std::numeric_limits<double>::quiet_NaN()},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"minus infinity", -std::numeric_limits<double>::infinity()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSqlTemplate sql(L"SET Retrievable = %1%");
        try
        {
            sql.BindDouble(1, c.value);
            ADD_FAILURE() << "bound";
        }
        catch (const CDbError& error)
        {
            EXPECT_EQ(error.Code, E_INVALIDARG);
            EXPECT_EQ(error.Message, L"Tag %1% is bound to a value that is not a finite number");
        }
        EXPECT_TRUE(sql.Values().empty());
    }
}

} // namespace
