#include <gtest/gtest.h>

#include <string>

#include "QSFramework/ipc/MailslotAddress.h"

namespace
{

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(MailslotAddress, ComputerNames)
{
    const struct
    {
        std::wstring computer;
        bool safe;
    } cases[] = {
        {L"", true},
        {L".", true}, // this computer's device namespace
        {L"SERVER7", true},
        {L"server-7.corp.example", true},
        {L"host_name", true},
        {L"..", false},
        {L"...", false},
        {L".\\C:\\data\\victim.txt", false}, // "\\.\C:\data\victim.txt\mailslot\..."
        {L".\\C:", false},
        {L"C:", false},
        {L"server\\share", false},
        {L"server/share", false},
        {L"?", false}, // "\\?\" skips the platform's path checks
        {L"server*", false},
        {L"ser\"ver", false},
        {L"ser<ver", false},
        {L"ser>ver", false},
        {L"ser|ver", false},
        {L"server.", false},
        {L"server ", false},
        {L" server", false},
        {std::wstring(L"ser") + L'\t' + L"ver", false},
        {std::wstring(L"ser\0ver", 7), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("computer \"" + Narrow(c.computer) + "\"");
        EXPECT_EQ(qs::IsSafeComputerName(c.computer), c.safe);
    }
}

TEST(MailslotAddress, MailslotNames)
{
    const struct
    {
        std::wstring name;
        bool safe;
    } cases[] = {
        {L"console1", true},
        {L"QS Console", true},
        {L"qs.progress", true},
        {L".hidden", true},
        {L"x", true},
        {L"", false}, // "\\.\mailslot\" is the mailslot folder itself
        {L".", false},
        {L"..", false}, // "\\.\...\mailslot\.." is the computer part itself
        {L"...", false},
        {L"..\\..\\C:\\data\\victim.txt", false},
        {L"sub\\slot", false},
        {L"sub/slot", false},
        {L"C:", false},
        {L"slot:stream", false},
        {L"slot*", false},
        {L"slot?", false},
        {L"sl\"ot", false},
        {L"sl<ot", false},
        {L"sl>ot", false},
        {L"sl|ot", false},
        {L"slot.", false}, // the platform drops a trailing dot: another mailslot
        {L"slot ", false},
        {std::wstring(L"sl") + L'\x1f' + L"ot", false},
        {std::wstring(L"sl\0ot", 5), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("name \"" + Narrow(c.name) + "\"");
        EXPECT_EQ(qs::IsSafeMailslotName(c.name), c.safe);
    }
}

TEST(MailslotAddress, AddressNeedsBothParts)
{
    EXPECT_TRUE(qs::IsSafeMailslotAddress(L"", L"console1"));
    EXPECT_TRUE(qs::IsSafeMailslotAddress(L"SERVER7", L"console1"));
    EXPECT_FALSE(qs::IsSafeMailslotAddress(L".\\C:\\data\\victim.txt", L".."));
    EXPECT_FALSE(qs::IsSafeMailslotAddress(L"", L".."));
    EXPECT_FALSE(qs::IsSafeMailslotAddress(L"C:", L"console1"));
}

} // namespace
