#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "console/core/Json.h"

namespace
{

struct QuoteCase
{
    const char* name;
    std::wstring text;
    std::wstring quoted;
};

TEST(Json, QuoteEscapesWhatJsonRequires)
{
    const QuoteCase cases[] = {
        {"plain", L"abc", L"\"abc\""},
        {"empty", L"", L"\"\""},
        {"quote", L"say \"hi\"", L"\"say \\\"hi\\\"\""},
        {"backslashes of a path", L"C:\\dir\\f.txt", L"\"C:\\\\dir\\\\f.txt\""},
        {"short escapes", L"\b\f\n\r\t", L"\"\\b\\f\\n\\r\\t\""},
        {"other control characters", std::wstring(L"\x01\x1f") + L'\0', L"\"\\u0001\\u001f\\u0000\""},
        {"DEL and slash stay", L"\x7f/", L"\"\x7f/\""},
        {"non-ASCII stays", L"d\u00e9j\u00e0 \u65e5\u672c \u20ac", L"\"d\u00e9j\u00e0 \u65e5\u672c \u20ac\""},
        {"surrogate pair stays", L"\U0001F600", L"\"\U0001F600\""},
        {"lone high surrogate", std::wstring(1, wchar_t(0xD83D)) + L"x", L"\"\\ud83dx\""},
        {"lone low surrogate", std::wstring(1, wchar_t(0xDE00)), L"\"\\ude00\""},
        {"high surrogate at the end", L"a" + std::wstring(1, wchar_t(0xD800)), L"\"a\\ud800\""},
        {"pair in the wrong order", std::wstring{wchar_t(0xDE00), wchar_t(0xD83D)}, L"\"\\ude00\\ud83d\""},
    };
    for (const QuoteCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qsctl::JsonQuote(c.text), c.quoted);
    }
}

TEST(Json, AsciiQuotingEscapesEverythingOutsidePrintableAscii)
{
    const QuoteCase cases[] = {
        {"plain", L"abc ~", L"\"abc ~\""},
        {"quote and backslash", L"\"C:\\d\"", L"\"\\\"C:\\\\d\\\"\""},
        {"control characters", std::wstring(L"\r\n\t\x01") + L'\0', L"\"\\u000d\\u000a\\u0009\\u0001\\u0000\""},
        {"DEL", L"\x7f", L"\"\\u007f\""},
        {"non-ASCII", L"\u00e9\u65e5", L"\"\\u00e9\\u65e5\""},
        {"surrogate pair", L"\U0001F600", L"\"\\ud83d\\ude00\""},
        {"lone surrogate", std::wstring(1, wchar_t(0xDC00)), L"\"\\udc00\""},
    };
    for (const QuoteCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qsctl::JsonQuote(c.text, qsctl::JsonCharacters::Ascii), c.quoted);
    }
    qsctl::JsonWriter json(qsctl::JsonCharacters::Ascii);
    json.BeginObject().StringField(L"\u00e9", L"\u00e9").EndObject();
    EXPECT_EQ(json.Text(), L"{\"\\u00e9\":\"\\u00e9\"}");
}

TEST(Json, WriterPlacesCommasInNestedValues)
{
    qsctl::JsonWriter json;
    json.BeginObject().IntegerField(L"a", 1).Key(L"b").BeginArray().Bool(true).Bool(false).Null().EndArray();
    json.Key(L"c").BeginObject().StringField(L"d", L"x\"y").EndObject();
    json.Key(L"e").BeginArray().EndArray().Key(L"f").BeginObject().EndObject();
    json.Key(L"g").BeginArray().BeginObject().BoolField(L"h", true).EndObject().BeginObject().EndObject().EndArray();
    json.EndObject();
    EXPECT_EQ(json.Text(), L"{\"a\":1,\"b\":[true,false,null],\"c\":{\"d\":\"x\\\"y\"},\"e\":[],\"f\":{},"
                           L"\"g\":[{\"h\":true},{}]}");
}

TEST(Json, KeysAreEscapedToo)
{
    qsctl::JsonWriter json;
    json.BeginObject().StringField(L"a\"b\n", L"").EndObject();
    EXPECT_EQ(json.Text(), L"{\"a\\\"b\\n\":\"\"}");
}

TEST(Json, NumbersAtTheirLimits)
{
    qsctl::JsonWriter json;
    json.BeginArray();
    json.Integer(std::numeric_limits<std::int64_t>::min()).Unsigned(std::numeric_limits<std::uint64_t>::max());
    json.Double(0.1).Double(-2.5).Double(1e300).Double(std::nan("")).Double(INFINITY);
    json.EndArray();
    EXPECT_EQ(json.Text(), L"[-9223372036854775808,18446744073709551615,0.1,-2.5,1e+300,null,null]");
}

} // namespace
