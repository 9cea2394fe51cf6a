// Statement templates: counting placeholders, quoting, one-pass substitution and the tag errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qsdb/DbError.h"
#include "qsdb/SqlTemplate.h"

namespace
{

using qsdb::CDbError;
using qsdb::CSqlTemplate;

struct StringBinding
{
    int number;
    std::wstring value;
    bool quoted;
};

CSqlTemplate BoundTemplate(const wchar_t* text, const std::vector<StringBinding>& bindings)
{
    CSqlTemplate sql(text);
    for (const StringBinding& binding : bindings)
        sql.BindString(binding.number, binding.value, binding.quoted);
    return sql;
}

TEST(SqlTemplate, CountsPlaceholdersNumberedWithoutGaps)
{
    const struct
    {
        const wchar_t* text;
        int count;
    } cases[] = {
        {L"SELECT 1", 0},
        {L"%1%", 1},
        {L"VALUES (%1%, %2%, %3%)", 3},
        {L"%3% %1% %2%", 3},
        {L"%2% %3%", 0},
        {L"%1% %3%", 1},
        {L"%10%", 0},
        {L"%1% %10%", 1},
        {L"%01%", 0},
        {L"% 1%", 0},
        {L"%1%%2%", 2},
        {L"LIKE '%abc%' AND Id = %1%", 1},
        {L"%99999999999999999999%", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CSqlTemplate(c.text).ParameterCount(), c.count);
    }
}

TEST(SqlTemplate, BuildsTheStatement)
{
    const std::vector<StringBinding> tenBindings = {
        {1, L"a", false}, {2, L"b", false}, {3, L"c", false}, {4, L"d", false}, {5, L"e", false},
        {6, L"f", false}, {7, L"g", false}, {8, L"h", false}, {9, L"i", false}, {10, L"j", false},
    };
    const struct
    {
        const wchar_t* name;
        const wchar_t* text;
        std::vector<StringBinding> bindings;
        const wchar_t* expected;
    } cases[] = {
        {L"no placeholders", L"SELECT * FROM Volumes", {}, L"SELECT * FROM Volumes"},
        {L"quoted", L"WHERE Name = %1%", {{1, L"C:", true}}, L"WHERE Name = 'C:'"},
        {L"unquoted", L"SET A = %1%", {{1, L"42", false}}, L"SET A = 42"},
        {L"one apostrophe", L"%1%", {{1, L"O'Brien", true}}, L"'O''Brien'"},
        {L"apostrophe unquoted", L"%1%", {{1, L"O'Brien", false}}, L"O''Brien"},
        {L"leading and trailing apostrophes", L"%1%", {{1, L"'x'", true}}, L"'''x'''"},
        {L"two in a row", L"%1%", {{1, L"a''b", true}}, L"'a''''b'"},
        {L"only an apostrophe", L"%1%", {{1, L"'", true}}, L"''''"},
        {L"empty value", L"%1%", {{1, L"", true}}, L"''"},
        {L"order in the text", L"%2% before %1%", {{1, L"a", false}, {2, L"b", false}}, L"b before a"},
        {L"adjacent", L"%1%%2%", {{1, L"a", false}, {2, L"b", false}}, L"ab"},
        {L"value holds a later tag", L"%1%, %2%", {{1, L"C:\\%2%\\x", true}, {2, L"y", true}}, L"'C:\\%2%\\x', 'y'"},
        {L"value holds an earlier tag", L"%1%, %2%", {{1, L"a", true}, {2, L"%1%", true}}, L"'a', '%1%'"},
        {L"value holds its own tag", L"%1%", {{1, L"%1%", false}}, L"%1%"},
        {L"value holds a tag beyond the count", L"%1%", {{1, L"%2%", false}}, L"%2%"},
        {L"%1% beside %10%", L"%10%,%1%", {{1, L"a", false}, {10, L"j", false}}, L"j,a"},
        {L"ten in order", L"%1%%2%%3%%4%%5%%6%%7%%8%%9%%10%", tenBindings, L"abcdefghij"},
        {L"%10% then 1%", L"%10%1%", {{10, L"j", false}}, L"j1%"},
        {L"literal percent signs", L"LIKE '%abc%' AND Id = %1%", {{1, L"7", false}}, L"LIKE '%abc%' AND Id = 7"},
        {L"percents around a tag", L"LIKE '%%1%%'", {{1, L"x", false}}, L"LIKE '%x%'"},
        {L"leading zero is text", L"%01% %1%", {{1, L"a", false}}, L"%01% a"},
        {L"unbound tag beyond a gap stays", L"%1% %3%", {{1, L"a", false}}, L"a %3%"},
        {L"bound tag beyond a gap", L"%1% %3%", {{1, L"a", false}, {3, L"c", false}}, L"a c"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        try
        {
            EXPECT_EQ(BoundTemplate(c.text, c.bindings).Build(), c.expected);
        }
        catch (const CDbError& error)
        {
            ADD_FAILURE() << "CDbError " << std::hex << error.Code;
        }
    }
}

TEST(SqlTemplate, RefusesMissingAndUnboundTags)
{
    const struct
    {
        const wchar_t* name;
        const wchar_t* text;
        std::vector<StringBinding> bindings;
        const wchar_t* message;
    } cases[] = {
        {L"bound tag not in the text",
         L"%1% %2%",
         {{1, L"a", true}, {2, L"b", true}, {3, L"c", true}},
         L"Tag %3% not found"},
        {L"only in a value is not in the text", L"%1%", {{1, L"%2%", true}, {2, L"b", true}}, L"Tag %2% not found"},
        {L"%1% is not inside %10%", L"%10%", {{1, L"a", true}}, L"Tag %1% not found"},
        {L"not found comes first", L"%1% %2%", {{3, L"c", true}}, L"Tag %3% not found"},
        {L"the lowest missing tag", L"%1%", {{5, L"a", true}, {4, L"b", true}}, L"Tag %4% not found"},
        {L"unbound tag", L"%1% %2%", {{1, L"a", true}}, L"Tag %2% not defined"},
        {L"nothing bound", L"%1% %2%", {}, L"Tag %1% not defined"},
        {L"unbound even when a value holds it", L"%1% %2%", {{1, L"%2%", true}}, L"Tag %2% not defined"},
        {L"a second use of a tag is left", L"%1% %1%", {{1, L"a", true}}, L"Tag %1% not defined"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        try
        {
            const std::wstring statement = BoundTemplate(c.text, c.bindings).Build();
            ADD_FAILURE() << "built " << testing::PrintToString(statement);
        }
        catch (const CDbError& error)
        {
            EXPECT_EQ(error.Code, E_INVALIDARG);
            EXPECT_EQ(error.Message, c.message);
        }
    }
}

TEST(SqlTemplate, KeepsTheTextAndTheBoundValues)
{
    CSqlTemplate sql(L"UPDATE Computers SET Retrievable = %1% WHERE ComputerId = %2%");
    sql.BindDouble(1, 1234.5);
    sql.BindString(2, L"localhost", true);
    sql.BindString(2, L"it's", true);
    EXPECT_EQ(sql.Text(), L"UPDATE Computers SET Retrievable = %1% WHERE ComputerId = %2%");
    const std::map<int, std::wstring> expected = {{1, L"1234.5"}, {2, L"'it''s'"}};
    EXPECT_EQ(sql.Values(), expected);
    EXPECT_EQ(sql.Build(), L"UPDATE Computers SET Retrievable = 1234.5 WHERE ComputerId = 'it''s'");
}

} // namespace
