#include "console/core/Consent.h"

#include <cwctype>

namespace qsctl
{

bool IsYesAnswer(std::wstring_view answer)
{
    while (!answer.empty() && std::iswspace(answer.front()))
        answer.remove_prefix(1);
    while (!answer.empty() && std::iswspace(answer.back()))
        answer.remove_suffix(1);
    std::wstring lower;
    for (const wchar_t c : answer)
        lower += static_cast<wchar_t>(std::towlower(c));
    return lower == L"y" || lower == L"yes";
}

Consent DecideConsent(bool yes, bool inputIsTerminal, const std::function<std::optional<std::wstring>()>& ask)
{
    if (yes)
        return Consent::Given;
    if (!inputIsTerminal)
        return Consent::Refused;
    const std::optional<std::wstring> answer = ask();
    return answer && IsYesAnswer(*answer) ? Consent::Given : Consent::Declined;
}

} // namespace qsctl
