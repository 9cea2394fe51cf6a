#include "console/core/ConsoleInput.h"

#include <windows.h>

namespace qsctl
{
namespace
{

// An answer longer than this is not a yes anyway; the rest of the line is read and dropped.
constexpr std::size_t kMaxAnswer = 256;

constexpr wchar_t kCtrlD = 0x04;
constexpr wchar_t kCtrlZ = 0x1A;

} // namespace

TypedLine::State TypedLine::Take(std::wstring_view typed)
{
    for (const wchar_t c : typed)
    {
        if (m_state != State::Reading)
            break;
        if (c == kCtrlD || c == kCtrlZ)
            m_state = State::EndOfInput;
        else if (c == L'\n')
            m_state = State::Complete;
        else if (c != L'\r' && m_text.size() < kMaxAnswer)
            m_text += c;
    }
    return m_state;
}

bool StandardInputIsTerminal() noexcept
{
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    return input && input != INVALID_HANDLE_VALUE && ::GetConsoleMode(input, &mode);
}

std::optional<std::wstring> ReadConsoleLine()
{
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (!StandardInputIsTerminal())
        return std::nullopt;
    // The console edits the line itself and hands it over at Enter; Ctrl+D and Ctrl+Z end the read
    // at once instead of becoming part of the line.
    CONSOLE_READCONSOLE_CONTROL control{sizeof(control), 0, (1u << kCtrlD) | (1u << kCtrlZ), 0};
    TypedLine line;
    for (;;)
    {
        wchar_t buffer[64];
        DWORD read = 0;
        if (!::ReadConsoleW(input, buffer, 64, &read, &control) || read == 0)
            return line.Text().empty() ? std::nullopt : std::optional<std::wstring>(line.Text());
        switch (line.Take(std::wstring_view(buffer, read)))
        {
        case TypedLine::State::Complete:
            return line.Text();
        case TypedLine::State::EndOfInput:
            return std::nullopt;
        case TypedLine::State::Reading:
            break;
        }
    }
}

} // namespace qsctl
