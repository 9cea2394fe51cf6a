// Putting arguments into texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QSFramework/text/TextFormat.h"

namespace
{

struct FormatCase
{
    const wchar_t* text;
    std::vector<std::wstring> args;
    const wchar_t* expected;
};

TEST(FormatText, ReplacesNumberedArguments)
{
    const std::vector<std::wstring> ten = {L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h", L"i", L"j"};
    const FormatCase cases[] = {
        {L"file %1 processed", {L"C:\\x.tmp"}, L"file C:\\x.tmp processed"},
        {L"%2", {L"one"}, L"%2"},
        {L"%1", {}, L"%1"},
        {L"%0", {L"one"}, L"%0"},
        {L"100%", {L"one"}, L"100%"},
        {L"% 1", {L"one"}, L"% 1"},
        {L"%%1", {L"x"}, L"%x"},
        {L"%1%2", {L"a", L"b"}, L"ab"},
        {L"%2 before %1", {L"a", L"b"}, L"b before a"},
        {L"%1 and %1", {L"a"}, L"a and a"},
        {L"%01", {L"a"}, L"a"},
        {L"%12", {L"a"}, L"%12"},
        {L"%10", ten, L"j"},
        {L"%11", ten, L"%11"},
        {L"%99999999999999999999999999", {L"a"}, L"%99999999999999999999999999"},
        {L"%1 %2", {L"%2", L"b"}, L"%2 b"},
        {L"%1", {L""}, L""},
        {L"", {L"a"}, L""},
    };
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(std::wstring(c.text)) << " with "
                                        << c.args.size() << " arguments");
        EXPECT_EQ(qs::FormatText(c.text, c.args), c.expected);
    }
}

} // namespace
