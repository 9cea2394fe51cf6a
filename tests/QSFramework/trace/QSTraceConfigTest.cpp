// Reading the trace values from the registry: types, defaults and the machine's own key.
#include <gtest/gtest.h>

#include "QSFramework/com/Handles.h"
#include "QSFramework/trace/QSTraceConfig.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace
{

struct RegistryValue
{
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

RegistryValue Dword(DWORD value)
{
    RegistryValue result{REG_DWORD, std::vector<BYTE>(sizeof(value))};
    std::memcpy(result.data.data(), &value, sizeof(value));
    return result;
}

RegistryValue Text(const std::wstring& text, DWORD type = REG_SZ)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    return RegistryValue{type, std::vector<BYTE>(bytes, bytes + (text.size() + 1) * sizeof(wchar_t))};
}

RegistryValue Binary(std::vector<BYTE> bytes) { return RegistryValue{REG_BINARY, std::move(bytes)}; }

void SetValue(HKEY key, const wchar_t* name, const RegistryValue& value)
{
    ASSERT_EQ(::RegSetValueExW(key, name, 0, value.type, value.data.data(), static_cast<DWORD>(value.data.size())),
              ERROR_SUCCESS);
}

// A key of this test process's own under HKCU, removed afterwards.
class TraceConfigKey : public testing::Test
{
protected:
    void SetUp() override
    {
        m_subKey = L"Software\\QSStateTests\\TraceConfig-" + std::to_wstring(::GetCurrentProcessId());
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, m_subKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                    m_key.Put(), nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override
    {
        m_key.Reset();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, m_subKey.c_str());
    }
    qs::TraceConfig Load() const { return qs::LoadTraceConfig(HKEY_CURRENT_USER, m_subKey.c_str()); }

    std::wstring m_subKey;
    qs::UniqueRegKey m_key;
};

void ExpectDefaults(const qs::TraceConfig& config)
{
    EXPECT_EQ(config.level, 0u);
    EXPECT_EQ(config.entryExit, 0u);
    EXPECT_EQ(config.maxFileSizeMB, 10u);
    EXPECT_EQ(config.folder, L"");
    EXPECT_EQ(config.traceString, L"");
    EXPECT_EQ(config.moduleList, L"");
    EXPECT_EQ(config.traceVector, std::vector<std::uint32_t>(qs::kTraceVectorWords, 0));
    EXPECT_FALSE(config.functionNames);
}

TEST(TraceConfig, MissingKeyKeepsEveryDefault)
{
    ExpectDefaults(qs::LoadTraceConfig(HKEY_CURRENT_USER, L"Software\\QSStateTests\\NoSuchTraceKey"));
}

TEST_F(TraceConfigKey, EmptyKeyKeepsEveryDefault) { ExpectDefaults(Load()); }

TEST_F(TraceConfigKey, ValuesOfTheRightTypeAreRead)
{
    SetValue(m_key.Get(), L"TraceLevel", Dword(1000000));
    SetValue(m_key.Get(), L"TraceEntryExit", Dword(1));
    SetValue(m_key.Get(), L"TraceMaxFileSizeMB", Dword(1));
    SetValue(m_key.Get(), L"TraceFilePath", Text(L"D:\\Logs\\QS"));
    SetValue(m_key.Get(), L"TraceString", Text(L"Mixed Case"));
    SetValue(m_key.Get(), L"TraceModuleList", Text(L"db_manager;qs_ipc"));
    SetValue(m_key.Get(), L"TraceVector", Binary({0x01, 0x02, 0x03, 0x04, 0xFF}));
    SetValue(m_key.Get(), L"TraceFunctionName", Dword(2));

    const qs::TraceConfig config = Load();
    EXPECT_EQ(config.level, 1000000u);
    EXPECT_EQ(config.entryExit, 1u);
    EXPECT_EQ(config.maxFileSizeMB, 1u);
    EXPECT_EQ(config.folder, L"D:\\Logs\\QS");
    EXPECT_EQ(config.traceString, L"Mixed Case");
    EXPECT_EQ(config.moduleList, L"db_manager;qs_ipc");
    ASSERT_EQ(config.traceVector.size(), qs::kTraceVectorWords);
    EXPECT_EQ(config.traceVector[0], 0x04030201u);
    EXPECT_EQ(config.traceVector[1], 0x000000FFu);
    EXPECT_EQ(config.traceVector[2], 0u);
    EXPECT_TRUE(config.functionNames);
}

TEST_F(TraceConfigKey, ExpandableFolderIsExpanded)
{
    SetValue(m_key.Get(), L"TraceFilePath", Text(L"%SystemRoot%\\QSLogs", REG_EXPAND_SZ));
    wchar_t root[MAX_PATH] = {};
    ASSERT_GT(::GetEnvironmentVariableW(L"SystemRoot", root, MAX_PATH), 0u);
    EXPECT_EQ(Load().folder, std::wstring(root) + L"\\QSLogs");
}

TEST_F(TraceConfigKey, FullTraceVectorIsReadAndALargerOneIgnored)
{
    std::vector<BYTE> full(32768, 0x11);
    SetValue(m_key.Get(), L"TraceVector", Binary(full));
    EXPECT_EQ(Load().traceVector, std::vector<std::uint32_t>(qs::kTraceVectorWords, 0x11111111u));

    full.push_back(0x22);
    SetValue(m_key.Get(), L"TraceVector", Binary(full));
    EXPECT_EQ(Load().traceVector, std::vector<std::uint32_t>(qs::kTraceVectorWords, 0));
}

TEST_F(TraceConfigKey, ValueOfTheWrongTypeKeepsTheDefault)
{
    struct Case
    {
        const wchar_t* name;
        RegistryValue value;
    };
    std::vector<Case> cases = {
        {L"TraceLevel", Text(L"1000000")},
        {L"TraceEntryExit", Binary({1, 0, 0, 0})},
        {L"TraceMaxFileSizeMB", RegistryValue{REG_QWORD, std::vector<BYTE>(8, 1)}},
        {L"TraceMaxFileSizeMB", RegistryValue{REG_DWORD_BIG_ENDIAN, {0, 0, 0, 1}}},
        {L"TraceFunctionName", Text(L"1")},
        {L"TraceFilePath", Dword(1)},
        {L"TraceString", Binary({'a', 0, 'b', 0})},
        {L"TraceModuleList", Text(L"db_manager", REG_MULTI_SZ)},
        {L"TraceVector", Dword(0xFFFFFFFF)},
        {L"TraceVector", Text(L"ffffffff")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "value " << testing::PrintToString(std::wstring(c.name)) << " of type "
                                        << c.value.type);
        SetValue(m_key.Get(), c.name, c.value);
        ExpectDefaults(Load());
        ASSERT_EQ(::RegDeleteValueW(m_key.Get(), c.name), ERROR_SUCCESS);
    }
}

// The machine's own key, HKLM Software\Morvane\QSCore\14.0: what a case changes there is put back.
class MachineTraceConfig : public testing::Test
{
protected:
    void TearDown() override
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
        {
            if (it->value)
                ::RegSetValueExW(m_key.Get(), it->name.c_str(), 0, it->value->type, it->value->data.data(),
                                 static_cast<DWORD>(it->value->data.size()));
            else
                ::RegDeleteValueW(m_key.Get(), it->name.c_str());
        }
        m_key.Reset();
        if (m_createdKey)
            ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, qs::kCoreSettingsKey);
    }

    void Change(const wchar_t* name, const RegistryValue& value)
    {
        if (!m_key)
        {
            DWORD disposition = 0;
            ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, qs::kCoreSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                        nullptr, m_key.Put(), &disposition),
                      ERROR_SUCCESS);
            m_createdKey = disposition == REG_CREATED_NEW_KEY;
        }
        Saved saved{name, std::nullopt};
        DWORD type = REG_NONE;
        DWORD size = 0;
        if (::RegQueryValueExW(m_key.Get(), name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS)
        {
            RegistryValue old{type, std::vector<BYTE>(size)};
            ASSERT_EQ(::RegQueryValueExW(m_key.Get(), name, nullptr, &type, old.data.data(), &size), ERROR_SUCCESS);
            saved.value = std::move(old);
        }
        m_saved.push_back(std::move(saved));
        SetValue(m_key.Get(), name, value);
    }

private:
    struct Saved
    {
        std::wstring name;
        std::optional<RegistryValue> value;
    };
    qs::UniqueRegKey m_key;
    bool m_createdKey = false;
    std::vector<Saved> m_saved;
};

// Only values that change nothing for other processes tracing at the same time are written here.
TEST_F(MachineTraceConfig, IsReadFromTheQSCoreKey)
{
    Change(L"TraceLevel", Text(L"1000000"));
    Change(L"TraceMaxFileSizeMB", Dword(7));
    Change(L"TraceString", Text(L"machine"));

    const qs::TraceConfig config = qs::LoadTraceConfig();
    EXPECT_EQ(config.level, 0u);
    EXPECT_EQ(config.maxFileSizeMB, 7u);
    EXPECT_EQ(config.traceString, L"machine");
}

} // namespace
