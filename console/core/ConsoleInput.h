#pragma once
// Questions to the person at the console.
#include <optional>
#include <string>

namespace qsctl
{

// Standard input is a console (GetConsoleMode succeeds on it), so a person can answer.
bool StandardInputIsTerminal() noexcept;

// One line typed at the console, without its line break; nothing when none could be read (end
// of input, or standard input is not a console).
std::optional<std::wstring> ReadConsoleLine();

} // namespace qsctl
