// qsctl setup run as its own process on a prefix where setup never ran: the suite's settings keys
// are taken away for each test and put back afterwards with everything they held.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <string>

#include "QSFramework/com/ComPtr.h"
#include "QSFramework/com/Handles.h"
#include "QSState_h.h"
#include "QsctlProcess.h"
#include "support/TempFolder.h"

namespace
{

constexpr const wchar_t* kProductKey = L"Software\\Morvane\\Vantrel\\14.0";
constexpr const wchar_t* kCoreKey = L"Software\\Morvane\\QSCore\\14.0";
constexpr const wchar_t* kSettingsKeys[] = {kProductKey, kCoreKey};

bool MachineKeyExists(const wchar_t* subKey)
{
    qs::UniqueRegKey key;
    return ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, KEY_QUERY_VALUE, key.Put()) == ERROR_SUCCESS;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class QsctlSetup : public testing::Test
{
protected:
    void SetUp() override
    {
        for (size_t index = 0; index < std::size(kSettingsKeys); ++index)
        {
            SCOPED_TRACE(testing::PrintToString(std::wstring(kSettingsKeys[index])));
            qs::UniqueRegKey key;
            m_existed[index] =
                ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSettingsKeys[index], 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
            if (!m_existed[index])
                continue;
            qs::UniqueRegKey backup;
            ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, BackupKey(index).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                        nullptr, backup.Put(), nullptr),
                      ERROR_SUCCESS);
            ASSERT_EQ(::RegCopyTreeW(key.Get(), nullptr, backup.Get()), ERROR_SUCCESS);
            key.Reset();
            ASSERT_EQ(::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kSettingsKeys[index]), ERROR_SUCCESS);
        }
    }

    // Whatever a test made goes; what was there comes back with every value and subkey.
    void TearDown() override
    {
        for (size_t index = 0; index < std::size(kSettingsKeys); ++index)
        {
            ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kSettingsKeys[index]);
            if (!m_existed[index])
                continue;
            qs::UniqueRegKey key;
            qs::UniqueRegKey backup;
            ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettingsKeys[index], 0, nullptr, 0, KEY_ALL_ACCESS,
                                        nullptr, key.Put(), nullptr),
                      ERROR_SUCCESS);
            ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, BackupKey(index).c_str(), 0, KEY_READ, backup.Put()),
                      ERROR_SUCCESS);
            EXPECT_EQ(::RegCopyTreeW(backup.Get(), nullptr, key.Get()), ERROR_SUCCESS);
            backup.Reset();
            ::RegDeleteTreeW(HKEY_CURRENT_USER, BackupKey(index).c_str());
        }
    }

    static std::wstring BackupKey(size_t index)
    {
        return L"Software\\QSStateTests\\SettingsBackup-" + std::to_wstring(::GetCurrentProcessId()) + L"\\" +
               std::to_wstring(index);
    }

    bool m_existed[std::size(kSettingsKeys)] = {};
};

TEST_F(QsctlSetup, CheckReportsBothKeysMissingAndChangesNothing)
{
    for (const bool json : {false, true})
    {
        SCOPED_TRACE(json ? "--json" : "text");
        const QsctlRun run = RunQsctlProcess(json ? std::vector<std::wstring>{L"setup", L"--check", L"--json"}
                                                  : std::vector<std::wstring>{L"setup", L"--check"});
        EXPECT_EQ(run.exitCode, 1u) << run.err;
        EXPECT_EQ(run.err, "");
        if (json)
        {
            EXPECT_EQ(run.out.rfind("{\"items\":[{\"item\":\"HKLM\\\\Software\\\\Morvane\\\\Vantrel\\\\14.0\",", 0), 0u)
                << run.out;
            EXPECT_TRUE(Contains(run.out, "\"state\":\"missing\"},{\"item\":\"HKLM\\\\Software\\\\Morvane\\\\QSCore"))
                << run.out;
            EXPECT_TRUE(Contains(run.out, "],\"present\":0,\"missing\":2,\"created\":0,\"failed\":0}\n")) << run.out;
        }
        else
        {
            EXPECT_TRUE(Contains(run.out, "missing  HKLM\\Software\\Morvane\\Vantrel\\14.0  (")) << run.out;
            EXPECT_TRUE(Contains(run.out, "missing  HKLM\\Software\\Morvane\\QSCore\\14.0  (")) << run.out;
            EXPECT_TRUE(Contains(run.out, "Setup is not complete: 2 items missing; qsctl setup creates them.\n"))
                << run.out;
        }
        EXPECT_FALSE(MachineKeyExists(kProductKey));
        EXPECT_FALSE(MachineKeyExists(kCoreKey));
    }
}

TEST_F(QsctlSetup, CreatesBothKeysAndASecondRunCreatesNothingAndKeepsTheValues)
{
    const QsctlRun first = RunQsctlProcess({L"setup"});
    EXPECT_EQ(first.exitCode, 0u) << first.err;
    EXPECT_EQ(first.err, "");
    EXPECT_TRUE(Contains(first.out, "created  HKLM\\Software\\Morvane\\Vantrel\\14.0  (")) << first.out;
    EXPECT_TRUE(Contains(first.out, "created  HKLM\\Software\\Morvane\\QSCore\\14.0  (")) << first.out;
    EXPECT_TRUE(Contains(first.out, "Set up: 2 created, 0 already present.\n")) << first.out;
    ASSERT_TRUE(MachineKeyExists(kProductKey));
    ASSERT_TRUE(MachineKeyExists(kCoreKey));

    // What an administrator or a tool wrote meanwhile stays as it is.
    const std::wstring kept = L"ADO:Provider=kept";
    {
        qs::UniqueRegKey core;
        ASSERT_EQ(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCoreKey, 0, KEY_SET_VALUE, core.Put()), ERROR_SUCCESS);
        ASSERT_EQ(::RegSetValueExW(core.Get(), L"ConnectionString", 0, REG_SZ,
                                   reinterpret_cast<const BYTE*>(kept.c_str()),
                                   static_cast<DWORD>((kept.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }

    const QsctlRun second = RunQsctlProcess({L"setup", L"--json"});
    EXPECT_EQ(second.exitCode, 0u) << second.err;
    EXPECT_FALSE(Contains(second.out, "\"state\":\"created\"")) << second.out;
    EXPECT_TRUE(Contains(second.out, "],\"present\":2,\"missing\":0,\"created\":0,\"failed\":0}\n")) << second.out;

    wchar_t value[64] = {};
    DWORD bytes = sizeof(value);
    ASSERT_EQ(::RegGetValueW(HKEY_LOCAL_MACHINE, kCoreKey, L"ConnectionString", RRF_RT_REG_SZ, nullptr, value, &bytes),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(value), kept);

    const QsctlRun check = RunQsctlProcess({L"setup", L"--check"});
    EXPECT_EQ(check.exitCode, 0u) << check.out;
    EXPECT_TRUE(Contains(check.out, "present  HKLM\\Software\\Morvane\\Vantrel\\14.0  (")) << check.out;
    EXPECT_TRUE(Contains(check.out, "Setup is complete: 2 items present.\n")) << check.out;
}

TEST_F(QsctlSetup, CreatesOnlyTheMissingKey)
{
    qs::UniqueRegKey product;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kProductKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, product.Put(),
                                nullptr),
              ERROR_SUCCESS);

    const QsctlRun run = RunQsctlProcess({L"setup"});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_TRUE(Contains(run.out, "present  HKLM\\Software\\Morvane\\Vantrel\\14.0  (")) << run.out;
    EXPECT_TRUE(Contains(run.out, "created  HKLM\\Software\\Morvane\\QSCore\\14.0  (")) << run.out;
    EXPECT_TRUE(Contains(run.out, "Set up: 1 created, 1 already present.\n")) << run.out;
    EXPECT_TRUE(MachineKeyExists(kCoreKey));
}

TEST_F(QsctlSetup, InfoSaysWhenSetupHasNotBeenRun)
{
    const QsctlRun before = RunQsctlProcess({L"info"});
    EXPECT_EQ(before.exitCode, 0u) << before.err;
    EXPECT_TRUE(Contains(before.out, "8 of 8 classes created.\nSetup has not been run;")) << before.out;
    EXPECT_TRUE(Contains(before.out, "    missing  HKLM\\Software\\Morvane\\QSCore\\14.0  (")) << before.out;
    const QsctlRun beforeJson = RunQsctlProcess({L"info", L"--json"});
    EXPECT_EQ(beforeJson.out.rfind("{\"setup\":{\"complete\":false,\"items\":[", 0), 0u) << beforeJson.out;

    ASSERT_EQ(RunQsctlProcess({L"setup"}).exitCode, 0u);

    const QsctlRun after = RunQsctlProcess({L"info"});
    EXPECT_EQ(after.exitCode, 0u) << after.err;
    EXPECT_FALSE(Contains(after.out, "Setup has not been run")) << after.out;
    const QsctlRun afterJson = RunQsctlProcess({L"info", L"--json"});
    EXPECT_EQ(afterJson.out.rfind("{\"setup\":{\"complete\":true,\"items\":[", 0), 0u) << afterJson.out;
}

// A shredder run records its end in the tools' settings key, which only setup creates; before it,
// LastRun fails for want of the key.
TEST_F(QsctlSetup, AfterSetupAShredderRunIsFollowedByItsLastRun)
{
    qs::test::TempFolder folder;
    qs::com_ptr<IZT2Tool> shredder;
    ASSERT_EQ(::CoCreateInstance(CLSID_QSFileShredder, nullptr, CLSCTX_INPROC_SERVER, IID_IZT2Tool, shredder.PutVoid()),
              S_OK);

    const QsctlRun unset = RunQsctlProcess({L"shred", L"--yes", folder.WriteFile(L"before.txt", "secret")});
    EXPECT_EQ(unset.exitCode, 0u) << unset.err;
    DATE lastRun = -1.0;
    EXPECT_EQ(shredder->get_LastRun(&lastRun), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));

    ASSERT_EQ(RunQsctlProcess({L"setup"}).exitCode, 0u);
    SYSTEMTIME start;
    ::GetSystemTime(&start);
    DATE started = 0.0;
    ASSERT_TRUE(::SystemTimeToVariantTime(&start, &started));

    const QsctlRun run = RunQsctlProcess({L"shred", L"--yes", folder.WriteFile(L"after.txt", "secret")});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    ASSERT_EQ(shredder->get_LastRun(&lastRun), S_OK);
    // Automation dates count days; the clock's second may tick over in between.
    constexpr DATE kTwoSeconds = 2.0 / (24 * 60 * 60);
    EXPECT_GE(lastRun, started - kTwoSeconds);
    EXPECT_LE(lastRun, started + 60 * kTwoSeconds);
}

} // namespace
