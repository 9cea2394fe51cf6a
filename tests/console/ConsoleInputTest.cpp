// How the characters a console delivers for one line become an answer, or end of input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/core/ConsoleInput.h"

namespace
{

using State = qsctl::TypedLine::State;

TEST(ConsoleInput, TypedLines)
{
    const struct
    {
        const char* name;
        std::vector<std::wstring> reads;
        State state;
        std::wstring text;
    } cases[] = {
        {"a line", {L"y\r\n"}, State::Complete, L"y"},
        {"in pieces", {L"ye", L"s\r", L"\n"}, State::Complete, L"yes"},
        {"Enter alone", {L"\r\n"}, State::Complete, L""},
        {"not yet ended", {L"yes"}, State::Reading, L"yes"},
        {"Ctrl+D alone", {L"\x04"}, State::EndOfInput, L""},
        {"Ctrl+D after an answer", {L"y\x04"}, State::EndOfInput, L"y"},
        {"Ctrl+Z and Enter", {L"\x1a\r\n"}, State::EndOfInput, L""},
        {"what follows the line break is not read", {L"n\r\n\x04y"}, State::Complete, L"n"},
        {"a long line keeps its start", {std::wstring(300, L'y') + L"\r\n"}, State::Complete, std::wstring(256, L'y')},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        qsctl::TypedLine line;
        State state = State::Reading;
        for (const std::wstring& read : c.reads)
            state = line.Take(read);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(line.Text(), c.text);
    }
}

} // namespace
