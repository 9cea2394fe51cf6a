// The language file parser, on contents built in memory.
#include <gtest/gtest.h>

#include <string>

#include "QSFramework/text/TranslationFile.h"

namespace
{

using qs::ParseTranslationFile;
using qs::TranslationEntries;

const std::wstring kBom = L"\xFEFF";
const std::wstring kHeader = kBom + L"#QS_TRANSLATION_FILE\r\n";

struct ParseCase
{
    const char* name;
    std::wstring content;
    bool accepted;
    TranslationEntries expected;
};

TEST(TranslationFile, ParsesLinesAndEntries)
{
    const ParseCase cases[] = {
        {"header only", kHeader, true, {}},
        {"header without line end", kBom + L"#QS_TRANSLATION_FILE", true, {}},
        {"header with trailing blank", kBom + L"#QS_TRANSLATION_FILE \r\n1\t\"a\"\t\"b\"\r\n", false, {}},
        {"header in other case", kBom + L"#qs_translation_file\r\n", false, {}},
        {"empty file", L"", false, {}},
        {"byte-order mark only", kBom, false, {}},
        {"first code unit is always skipped", L"#QS_TRANSLATION_FILE\r\n1\t\"a\"\t\"b\"", false, {}},
        {"empty lines before the header",
         kBom + L"\r\n\r\n\n#QS_TRANSLATION_FILE\r\n2\t\"a\"\t\"b\"",
         true,
         {{2, L"b"}}},
        {"entry line before the header", kBom + L"1\t\"a\"\t\"b\"\r\n#QS_TRANSLATION_FILE\r\n", false, {}},
        {"one entry", kHeader + L"2967\t\"Started\"\t\"Iniciado\"\r\n", true, {{2967, L"Iniciado"}}},
        {"two fields ignored", kHeader + L"1\t\"only English\"\r\n", true, {}},
        {"four fields ignored", kHeader + L"1\t\"a\"\t\"b\"\t\"c\"\r\n", true, {}},
        {"runs of TABs separate once", kHeader + L"5\t\t\"a\"\t\t\t\"b\"\r\n", true, {{5, L"b"}}},
        {"leading and trailing TABs", kHeader + L"\t6\t\"a\"\t\"b\"\t\t\r\n", true, {{6, L"b"}}},
        {"blanks are not separators", kHeader + L"7 \"a\" \"b\"\r\n", true, {}},
        {"line feed escape", kHeader + L"8\t\"a\"\t\"first\\nsecond\"\r\n", true, {{8, L"first\nsecond"}}},
        {"every named escape", kHeader + L"9\t\"a\"\t\"<\\n\\r\\t\\v\\b\\f>\"\r\n", true, {{9, L"<\n\r\t\v\b\f>"}}},
        {"unknown escapes stand for their character",
         kHeader + L"10\t\"a\"\t\"\\q\\\\\\%\"\r\n",
         true,
         {{10, L"q\\%"}}},
        {"escaped quotation marks inside", kHeader + L"11\t\"a\"\t\"say \\\"hi\\\"\"\r\n", true, {{11, L"say \"hi\""}}},
        {"escaped TAB does not split", kHeader + L"12\t\"a\"\t\"x\\ty\"\r\n", true, {{12, L"x\ty"}}},
        {"first and last character dropped whatever they are", kHeader + L"13\t\"a\"\tabc\r\n", true, {{13, L"b"}}},
        {"one-character text becomes empty", kHeader + L"14\t\"a\"\tz\r\n", true, {{14, L""}}},
        {"quotes only", kHeader + L"15\t\"a\"\t\"\"\r\n", true, {{15, L""}}},
        {"trailing lone backslash", kHeader + L"16\t\"a\"\t\"x\\\r\n", true, {{16, L"x"}}},
        {"later entry replaces earlier",
         kHeader + L"17\t\"a\"\t\"old\"\r\n17\t\"a\"\t\"new\"\r\n",
         true,
         {{17, L"new"}}},
        {"CR-only lines",
         kBom + L"#QS_TRANSLATION_FILE\r1\t\"a\"\t\"x\"\r2\t\"a\"\t\"y\"\r",
         true,
         {{1, L"x"}, {2, L"y"}}},
        {"LF-only lines",
         kBom + L"#QS_TRANSLATION_FILE\n1\t\"a\"\t\"x\"\n2\t\"a\"\t\"y\"",
         true,
         {{1, L"x"}, {2, L"y"}}},
        {"CR inside an entry ends it", kHeader + L"1\t\"a\"\r\t\"x\"\r\n", true, {}},
        {"negative id", kHeader + L"-3\t\"a\"\t\"x\"\r\n", true, {{-3, L"x"}}},
        {"id that is not a number ignored", kHeader + L"12a\t\"a\"\t\"x\"\r\nabc\t\"a\"\t\"y\"\r\n", true, {}},
        {"id beyond 32 bits ignored",
         kHeader + L"2147483648\t\"a\"\t\"x\"\r\n2147483647\t\"a\"\t\"y\"\r\n",
         true,
         {{2147483647, L"y"}}},
        {"comment-like lines ignored", kHeader + L"# comment\r\n\t\t\r\n20\t\"a\"\t\"x\"\r\n", true, {{20, L"x"}}},
    };
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto entries = ParseTranslationFile(c.content);
        ASSERT_EQ(entries.has_value(), c.accepted);
        if (entries)
        {
            EXPECT_EQ(*entries, c.expected);
        }
    }
}

} // namespace
