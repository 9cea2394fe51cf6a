#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>

#include "console/core/Arguments.h"

namespace
{

using qsctl::OptionSpec;

constexpr OptionSpec kOptions[] = {
    qsctl::kJsonOption,
    qsctl::kYesOption,
    {L"out", L"file", L"write to a file"},
};
const qsctl::ArgumentSyntax kSyntax{kOptions, 1, 2};

struct ArgumentsCase
{
    const char* name;
    std::vector<std::wstring> args;
    std::wstring error; // a part of the expected error; empty when the parse succeeds
    std::vector<std::wstring> positional;
    std::map<std::wstring, std::wstring> options; // flags map to ""
    bool help = false;
};

const ArgumentsCase kCases[] = {
    {"positional only", {L"a"}, L"", {L"a"}, {}},
    {"flags anywhere", {L"--json", L"a", L"--yes", L"b"}, L"", {L"a", L"b"}, {{L"json", L""}, {L"yes", L""}}},
    {"value as next argument", {L"a", L"--out", L"f.txt"}, L"", {L"a"}, {{L"out", L"f.txt"}}},
    {"value after equals keeps later equals", {L"--out=x=y", L"a"}, L"", {L"a"}, {{L"out", L"x=y"}}},
    {"empty value after equals", {L"a", L"--out="}, L"", {L"a"}, {{L"out", L""}}},
    {"value taken verbatim even if it looks like an option",
     {L"a", L"--out", L"--json"},
     L"",
     {L"a"},
     {{L"out", L"--json"}}},
    {"double dash ends the options", {L"--", L"--json", L"-h"}, L"", {L"--json", L"-h"}, {}},
    {"lone dash is positional", {L"-"}, L"", {L"-"}, {}},
    {"repeated flag is harmless", {L"a", L"--json", L"--json"}, L"", {L"a"}, {{L"json", L""}}},
    {"non-ASCII text kept", {L"C:\\d\u00e9j\u00e0\\\U0001F600.txt"}, L"", {L"C:\\d\u00e9j\u00e0\\\U0001F600.txt"}, {}},
    {"help skips the positional count", {L"--help"}, L"", {}, {}, true},
    {"short help", {L"a", L"-h", L"b", L"c"}, L"", {L"a", L"b", L"c"}, {}, true},
    {"missing value", {L"a", L"--out"}, L"option --out needs a value <file>", {}, {}},
    {"unknown long option", {L"a", L"--frob"}, L"unknown option --frob", {}, {}},
    {"unknown short option", {L"a", L"-x"}, L"unknown option -x", {}, {}},
    {"flag given a value", {L"a", L"--json=1"}, L"option --json takes no value", {}, {}},
    {"value option twice", {L"a", L"--out", L"1", L"--out=2"}, L"option --out is given twice", {}, {}},
    {"too few", {L"--json"}, L"too few arguments", {}, {}},
    {"too many", {L"a", L"b", L"c"}, L"unexpected argument 'c'", {}, {}},
};

TEST(Arguments, ParseTable)
{
    for (const ArgumentsCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const qsctl::ParseResult result = qsctl::ParseArguments(c.args, kSyntax);
        if (!c.error.empty())
        {
            EXPECT_FALSE(result.Ok());
            EXPECT_NE(result.error.find(c.error), std::wstring::npos)
                << "error: " << testing::PrintToString(result.error);
            continue;
        }
        ASSERT_TRUE(result.Ok()) << testing::PrintToString(result.error);
        EXPECT_EQ(result.arguments.Positional(), c.positional);
        EXPECT_EQ(result.arguments.HelpRequested(), c.help);
        for (const OptionSpec& option : kOptions)
        {
            const auto expected = c.options.find(std::wstring(option.name));
            EXPECT_EQ(result.arguments.Has(option.name), expected != c.options.end())
                << testing::PrintToString(std::wstring(option.name));
            if (expected != c.options.end())
                EXPECT_EQ(result.arguments.Value(option.name), expected->second);
            else
                EXPECT_FALSE(result.arguments.Value(option.name).has_value());
        }
    }
}

TEST(Arguments, CommandWithoutOptionsRejectsJson)
{
    const qsctl::ArgumentSyntax bare{{}, 0, 0};
    EXPECT_TRUE(qsctl::ParseArguments(std::vector<std::wstring>{}, bare).Ok());
    const qsctl::ParseResult result = qsctl::ParseArguments(std::vector<std::wstring>{L"--json"}, bare);
    EXPECT_EQ(result.error, L"unknown option --json");
}

} // namespace

namespace
{

TEST(Arguments, WholeNumbers)
{
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const struct
    {
        const wchar_t* text;
        std::int64_t min;
        std::int64_t max;
        std::optional<std::int64_t> value;
    } cases[] = {
        {L"0", 0, 10, 0},
        {L"7", 0, 10, 7},
        {L"007", 0, 10, 7},
        {L"-3", -5, 5, -3},
        {L"+3", -5, 5, 3},
        {L"10", 0, 10, 10},
        {L"11", 0, 10, std::nullopt},
        {L"0", 1, kMax, std::nullopt},
        {L"-6", -5, 5, std::nullopt},
        {L"2147483647", -2147483648LL, 2147483647, 2147483647},
        {L"-2147483648", -2147483648LL, 2147483647, -2147483648LL},
        {L"2147483648", -2147483648LL, 2147483647, std::nullopt},
        {L"9223372036854775807", kMin, kMax, kMax},
        {L"-9223372036854775808", kMin, kMax, kMin},
        {L"9223372036854775808", kMin, kMax, std::nullopt},
        {L"-9223372036854775809", kMin, kMax, std::nullopt},
        {L"99999999999999999999999", kMin, kMax, std::nullopt},
        {L"", kMin, kMax, std::nullopt},
        {L"-", kMin, kMax, std::nullopt},
        {L"+-1", kMin, kMax, std::nullopt},
        {L" 1", kMin, kMax, std::nullopt},
        {L"1 ", kMin, kMax, std::nullopt},
        {L"12x", kMin, kMax, std::nullopt},
        {L"1.5", kMin, kMax, std::nullopt},
        {L"0x10", kMin, kMax, std::nullopt},
        {L"\uff11", kMin, kMax, std::nullopt}, // a full-width digit
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "'");
        EXPECT_EQ(qsctl::ParseWholeNumber(c.text, c.min, c.max), c.value);
    }
}

// Only what names a file is translated: the positional arguments when the command says they are
// files, and the values of options that name files.
TEST(Arguments, FileNamesAreTranslatedAndTheFirstRefusalStops)
{
    constexpr qsctl::OptionSpec options[] = {{L"out", L"file", L"", true}, {L"count", L"n", L""}};
    const std::vector<std::wstring> args = {L"a", L"--out", L"o", L"--count", L"3", L"b"};
    const auto mark = [](std::wstring& argument) -> std::optional<std::wstring> {
        if (argument == L"refused")
            return L"no";
        argument += L"!";
        return std::nullopt;
    };
    const struct
    {
        const char* what;
        bool positionalsNameFiles;
        std::vector<std::wstring> positional;
        std::wstring out;
    } cases[] = {
        {"files", true, {L"a!", L"b!"}, L"o!"},
        {"not files", false, {L"a", L"b"}, L"o!"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const qsctl::ArgumentSyntax syntax{options, 0, 2, c.positionalsNameFiles};
        qsctl::ParseResult parsed = qsctl::ParseArguments(args, syntax);
        ASSERT_TRUE(parsed.Ok()) << testing::PrintToString(parsed.error);
        EXPECT_EQ(parsed.arguments.TranslateFileNames(syntax, mark), std::nullopt);
        EXPECT_EQ(parsed.arguments.Positional(), c.positional);
        EXPECT_EQ(parsed.arguments.Value(L"out"), c.out);
        EXPECT_EQ(parsed.arguments.Value(L"count"), L"3");
    }

    const qsctl::ArgumentSyntax syntax{options, 0, 2, true};
    qsctl::ParseResult parsed = qsctl::ParseArguments(std::vector<std::wstring>{L"refused", L"b"}, syntax);
    ASSERT_TRUE(parsed.Ok());
    EXPECT_EQ(parsed.arguments.TranslateFileNames(syntax, mark), L"no");
    EXPECT_EQ(parsed.arguments.Positional()[1], L"b") << "nothing after the refusal is translated";
}

} // namespace
