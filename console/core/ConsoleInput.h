#pragma once
// Questions to the person at the console.
#include <optional>
#include <string>
#include <string_view>

namespace qsctl
{

// Standard input is a console (GetConsoleMode succeeds on it), so a person can answer.
bool StandardInputIsTerminal() noexcept;

// One line typed at the console, without its line break; nothing when none could be read: end
// of input (Ctrl+D as on a Unix terminal, Ctrl+Z as on a Windows console, at any point of the
// line), or standard input is not a console.
std::optional<std::wstring> ReadConsoleLine();

// What the console delivers for one line, taken read by read.
class TypedLine
{
public:
    enum class State
    {
        Reading,
        Complete,   // the line break arrived
        EndOfInput, // Ctrl+D or Ctrl+Z: no answer
    };

    // Takes the characters of one read. A carriage return is dropped; a line longer than any
    // answer keeps its start only.
    State Take(std::wstring_view typed);
    const std::wstring& Text() const noexcept { return m_text; }

private:
    std::wstring m_text;
    State m_state = State::Reading;
};

} // namespace qsctl
