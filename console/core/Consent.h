#pragma once
// Whether a command that destroys data may go ahead. A person at a terminal is asked; a script
// must say --yes, so nothing is ever destroyed because nobody was there to answer.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qsctl
{

enum class Consent
{
    Given,    // --yes, or the person answered yes
    Declined, // the person answered anything else, or gave no answer
    Refused,  // no --yes and nobody can be asked: standard input is not a terminal
};

// "y" or "yes" in any letter case, with spaces and the line break around it allowed.
bool IsYesAnswer(std::wstring_view answer);

// ask shows the question and returns the answer, or nothing when none could be read; it is
// called only when a person has to be asked.
Consent DecideConsent(bool yes, bool inputIsTerminal, const std::function<std::optional<std::wstring>()>& ask);

} // namespace qsctl
