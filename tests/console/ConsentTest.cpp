// When qsctl may destroy files: a person at a terminal is asked, a script must pass --yes.
#include <gtest/gtest.h>

#include "console/core/Consent.h"

namespace
{

using qsctl::Consent;

TEST(Consent, OnlyYesOrAnAnsweredYesLetsAShredGoAhead)
{
    const struct
    {
        bool yes;
        bool terminal;
        std::optional<std::wstring> answer; // what the person types when asked
        bool asked;
        Consent consent;
    } cases[] = {
        {true, true, L"n", false, Consent::Given},
        {true, false, std::nullopt, false, Consent::Given},
        {false, false, L"y", false, Consent::Refused}, // a "y" in a pipe is nobody's answer
        {false, false, std::nullopt, false, Consent::Refused},
        {false, true, L"y", true, Consent::Given},
        {false, true, L"yes", true, Consent::Given},
        {false, true, L"  YeS \r", true, Consent::Given},
        {false, true, L"Y", true, Consent::Given},
        {false, true, L"", true, Consent::Declined}, // Enter takes the default, no
        {false, true, L"n", true, Consent::Declined},
        {false, true, L"no", true, Consent::Declined},
        {false, true, L"yess", true, Consent::Declined},
        {false, true, L"y es", true, Consent::Declined},
        {false, true, L"sure", true, Consent::Declined},
        {false, true, std::nullopt, true, Consent::Declined}, // end of input
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "yes " << c.yes << ", terminal " << c.terminal << ", answer "
                                        << (c.answer ? std::string(c.answer->begin(), c.answer->end()) : "none"));
        bool asked = false;
        const Consent consent = qsctl::DecideConsent(c.yes, c.terminal, [&] {
            asked = true;
            return c.answer;
        });
        EXPECT_EQ(consent, c.consent);
        EXPECT_EQ(asked, c.asked);
    }
}

} // namespace
