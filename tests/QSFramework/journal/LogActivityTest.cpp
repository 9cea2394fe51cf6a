#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "QSFramework/journal/ActivityJournal.h"
#include "QSFramework/journal/LogActivity.h"
#include "RecordingJournal.h"

namespace qs::test
{
namespace
{

constexpr double kMillisecondInDays = 1.0 / 86400000.0;

// The local wall clock, cut to whole seconds, as an automation date.
DATE LocalDateInWholeSeconds()
{
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    now.wMilliseconds = 0;
    DATE date = 0.0;
    EXPECT_TRUE(::SystemTimeToVariantTime(&now, &date));
    return date;
}

std::wstring ComputerName()
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = ARRAYSIZE(name);
    EXPECT_TRUE(::GetComputerNameW(name, &length));
    return std::wstring(name, length);
}

class LogActivityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_HRESULT_SUCCEEDED(::CoRegisterClassObject(kActivityJournalClsid, &m_factory, CLSCTX_INPROC_SERVER,
                                                         REGCLS_MULTIPLEUSE, &m_cookie));
    }
    void TearDown() override { EXPECT_HRESULT_SUCCEEDED(::CoRevokeClassObject(m_cookie)); }

    JournalRecord m_record;
    RecordingJournalFactory m_factory{m_record};
    DWORD m_cookie = 0;
};

struct EntryCase
{
    const char* name;
    JournalEvent event;
    const wchar_t* message;
};

TEST_F(LogActivityTest, WritesOneEntryWithEveryFieldOnAFreshInstance)
{
    const EntryCase cases[] = {
        {"translated text", kDuplicateScanStarted, L"Duplicate file scan pass started."},
        {"null message stays null", kOperationFailed, nullptr},
        {"empty message stays a string", kTracesPassCompleted, L""},
        {"signed values and text beyond ASCII",
         {-5, static_cast<LONG>(0x80070005)},
         L"Fehler: Datei \u00fcbersprungen\r\n\u2713"},
    };
    const std::wstring computerName = ComputerName();
    for (const EntryCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_record = JournalRecord{};
        const DATE before = LocalDateInWholeSeconds();
        ASSERT_EQ(S_OK, LogActivity(c.event, c.message));
        const DATE after = LocalDateInWholeSeconds();

        EXPECT_EQ(1, m_record.created);
        EXPECT_EQ(0, m_record.live);
        EXPECT_EQ(1, m_record.opens);
        EXPECT_EQ(0, m_record.strayCalls);
        ASSERT_EQ(1u, m_record.entries.size());
        const RecordedEntry& entry = m_record.entries[0];
        EXPECT_TRUE(entry.opened);
        EXPECT_GE(entry.date, before - kMillisecondInDays);
        EXPECT_LE(entry.date, after + kMillisecondInDays);
        const double seconds = entry.date * 86400.0;
        EXPECT_NEAR(seconds, std::round(seconds), 0.001);
        EXPECT_LE(entry.computerName.size(), static_cast<size_t>(MAX_COMPUTERNAME_LENGTH));
        EXPECT_EQ(computerName, entry.computerName);
        EXPECT_EQ(L"QSState", entry.source);
        EXPECT_EQ(c.event.kind, entry.kind);
        EXPECT_EQ(c.event.eventId, entry.eventId);
        EXPECT_EQ(c.message == nullptr, entry.messageIsNull);
        EXPECT_EQ(c.message ? std::wstring(c.message) : std::wstring(), entry.message);
    }
}

TEST_F(LogActivityTest, EveryCallCreatesAndReleasesItsOwnInstance)
{
    for (int call = 1; call <= 3; ++call)
    {
        EXPECT_EQ(S_OK, LogActivity(kTracesPassStarted, L"Erase traces pass started."));
        EXPECT_EQ(call, m_record.created);
        EXPECT_EQ(0, m_record.live);
    }
    ASSERT_EQ(3u, m_record.entries.size());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(i + 1, m_record.entries[i].instance);
        EXPECT_TRUE(m_record.entries[i].opened);
    }
}

struct FailureCase
{
    const char* name;
    HRESULT createResult;
    bool offersJournalInterface;
    HRESULT openResult;
    HRESULT writeResult;
    HRESULT expected;
    int opens;
    size_t entries;
};

TEST_F(LogActivityTest, FailuresAreReturnedAndNothingIsLeftBehind)
{
    const HRESULT openFailure = 0x8004D00E;
    const HRESULT writeFailure = 0x80041002;
    const FailureCase cases[] = {
        {"creation fails", E_ACCESSDENIED, true, S_OK, S_OK, E_ACCESSDENIED, 0, 0},
        {"component without the journal interface", S_OK, false, S_OK, S_OK, E_NOINTERFACE, 0, 0},
        {"entry 8 fails: no entry is written", S_OK, true, openFailure, S_OK, openFailure, 1, 0},
        {"entry 10 fails", S_OK, true, S_OK, writeFailure, writeFailure, 1, 1},
        {"entry 10 succeeds with a code of its own", S_OK, true, S_OK, S_FALSE, S_FALSE, 1, 1},
    };
    for (const FailureCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_record = JournalRecord{};
        m_record.createResult = c.createResult;
        m_record.offersJournalInterface = c.offersJournalInterface;
        m_record.openResult = c.openResult;
        m_record.writeResult = c.writeResult;

        EXPECT_EQ(c.expected, LogActivity(kDuplicateDeletionRefused, L"refused"));
        EXPECT_EQ(c.opens, m_record.opens);
        EXPECT_EQ(c.entries, m_record.entries.size());
        EXPECT_EQ(0, m_record.strayCalls);
        EXPECT_EQ(0, m_record.live);
    }
}

} // namespace
} // namespace qs::test
