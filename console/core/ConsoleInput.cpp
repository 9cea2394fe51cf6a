#include "console/core/ConsoleInput.h"

#include <windows.h>

namespace qsctl
{
namespace
{

// An answer longer than this is not a yes anyway; the rest of the line is read and dropped.
constexpr std::size_t kMaxAnswer = 256;

} // namespace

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
    std::wstring line;
    for (;;)
    {
        wchar_t buffer[64];
        DWORD read = 0;
        if (!::ReadConsoleW(input, buffer, 64, &read, nullptr) || read == 0)
            return line.empty() ? std::nullopt : std::optional<std::wstring>(line);
        for (DWORD i = 0; i < read; ++i)
        {
            if (buffer[i] == L'\n')
                return line;
            if (buffer[i] != L'\r' && line.size() < kMaxAnswer)
                line += buffer[i];
        }
    }
}

} // namespace qsctl
