// The registry helper every settings reader uses: each typed read on values of every kind, in a key
// of this test process's own under HKCU.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "QSFramework/registry/Registry.h"

namespace
{

constexpr HRESULT kMissing = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
constexpr HRESULT kInvalidData = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
constexpr HRESULT kMoreData = HRESULT_FROM_WIN32(ERROR_MORE_DATA);

struct StoredValue
{
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

StoredValue Bytes(DWORD type, std::vector<BYTE> data) { return {type, std::move(data)}; }

StoredValue Dword(DWORD value)
{
    std::vector<BYTE> data(sizeof(value));
    std::memcpy(data.data(), &value, sizeof(value));
    return {REG_DWORD, data};
}

// The UTF-16 bytes of text, with its terminating null unless withNull is false.
StoredValue Text(const std::wstring& text, DWORD type = REG_SZ, bool withNull = true)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    return {type, std::vector<BYTE>(bytes, bytes + (text.size() + (withNull ? 1 : 0)) * sizeof(wchar_t))};
}

class RegistryKey : public testing::Test
{
protected:
    void SetUp() override
    {
        bool created = false;
        ASSERT_EQ(qs::CreateRegistryKey(HKEY_CURRENT_USER, m_subKey.c_str(), KEY_ALL_ACCESS, m_key, created), S_OK);
        EXPECT_TRUE(created);
    }
    void TearDown() override
    {
        m_key.Reset();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, m_subKey.c_str());
    }
    void Store(const StoredValue& value)
    {
        ASSERT_EQ(::RegSetValueExW(m_key.Get(), L"value", 0, value.type, value.data.data(),
                                   static_cast<DWORD>(value.data.size())),
                  ERROR_SUCCESS);
    }

    const std::wstring m_subKey = L"Software\\QSStateTests\\Registry-" + std::to_wstring(::GetCurrentProcessId());
    qs::UniqueRegKey m_key;
};

TEST_F(RegistryKey, DwordIsReadOnlyFromAFourByteRegDword)
{
    struct Case
    {
        const char* what;
        StoredValue stored;
        HRESULT hr;
        DWORD value; // what the read gives; 77 is the untouched output
    };
    const Case cases[] = {
        {"REG_DWORD", Dword(0xFEDCBA98), S_OK, 0xFEDCBA98},
        {"zero", Dword(0), S_OK, 0},
        {"REG_DWORD of three bytes", Bytes(REG_DWORD, {1, 2, 3}), kInvalidData, 77},
        {"REG_DWORD of eight bytes", Bytes(REG_DWORD, std::vector<BYTE>(8, 1)), kInvalidData, 77},
        {"REG_DWORD_BIG_ENDIAN", Bytes(REG_DWORD_BIG_ENDIAN, {0, 0, 0, 1}), kInvalidData, 77},
        {"REG_QWORD", Bytes(REG_QWORD, std::vector<BYTE>(8, 0)), kInvalidData, 77},
        {"REG_BINARY of four bytes", Bytes(REG_BINARY, {1, 0, 0, 0}), kInvalidData, 77},
        {"REG_SZ", Text(L"1"), kInvalidData, 77},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Store(c.stored);
        DWORD value = 77;
        EXPECT_EQ(qs::ReadDwordValue(m_key.Get(), L"value", value), c.hr);
        EXPECT_EQ(value, c.value);
    }
    DWORD value = 77;
    EXPECT_EQ(qs::ReadDwordValue(m_key.Get(), L"absent", value), kMissing);
    EXPECT_EQ(value, 77u);
}

TEST_F(RegistryKey, StringEndsAtItsFirstNullAndOnlyExpandableOnesAreExpanded)
{
    wchar_t root[MAX_PATH] = {};
    ASSERT_GT(::GetEnvironmentVariableW(L"SystemRoot", root, MAX_PATH), 0u);
    // The longest text that fits with its null.
    const std::wstring longest(qs::kMaxStringValueBytes / sizeof(wchar_t) - 1, L'x');
    struct Case
    {
        const char* what;
        StoredValue stored;
        HRESULT hr;
        std::wstring value; // "untouched" is the output as it was
    };
    const Case cases[] = {
        {"REG_SZ", Text(L"D:\\Logs\\QS"), S_OK, L"D:\\Logs\\QS"},
        {"REG_SZ without its null", Text(L"no null", REG_SZ, false), S_OK, L"no null"},
        {"REG_SZ with a null inside", Text(std::wstring(L"first\0second", 12)), S_OK, L"first"},
        {"empty REG_SZ", Bytes(REG_SZ, {}), S_OK, L""},
        {"REG_SZ with a variable", Text(L"%SystemRoot%\\QS"), S_OK, L"%SystemRoot%\\QS"},
        {"REG_EXPAND_SZ", Text(L"%SystemRoot%\\QS", REG_EXPAND_SZ), S_OK, std::wstring(root) + L"\\QS"},
        {"REG_SZ of the largest size", Text(longest), S_OK, longest},
        {"REG_SZ one character larger", Text(longest + L"x"), kMoreData, L"untouched"},
        {"REG_MULTI_SZ", Text(std::wstring(L"a\0b\0", 4), REG_MULTI_SZ), kInvalidData, L"untouched"},
        {"REG_DWORD", Dword(1), kInvalidData, L"untouched"},
        {"REG_BINARY", Bytes(REG_BINARY, {'a', 0}), kInvalidData, L"untouched"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Store(c.stored);
        std::wstring value = L"untouched";
        EXPECT_EQ(qs::ReadStringValue(m_key.Get(), L"value", value), c.hr);
        EXPECT_EQ(value, c.value);
    }
    std::wstring value = L"untouched";
    EXPECT_EQ(qs::ReadStringValue(m_key.Get(), L"absent", value), kMissing);
    EXPECT_EQ(value, L"untouched");
}

TEST_F(RegistryKey, BinaryIsReadUpToItsLimitAndWrittenBack)
{
    const std::vector<BYTE> untouched = {0xEE};
    struct Case
    {
        const char* what;
        StoredValue stored;
        HRESULT hr;
        std::vector<BYTE> value;
    };
    const Case cases[] = {
        {"shorter than the limit", Bytes(REG_BINARY, {1, 2, 3}), S_OK, {1, 2, 3}},
        {"at the limit", Bytes(REG_BINARY, {1, 2, 3, 4, 5, 6, 7, 8}), S_OK, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"empty", Bytes(REG_BINARY, {}), S_OK, {}},
        {"one byte over the limit", Bytes(REG_BINARY, std::vector<BYTE>(9, 1)), kMoreData, untouched},
        {"REG_SZ", Text(L"ab"), kInvalidData, untouched},
        {"REG_SZ over the limit", Text(L"abcdefgh"), kInvalidData, untouched},
        {"REG_DWORD", Dword(1), kInvalidData, untouched},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Store(c.stored);
        std::vector<BYTE> value = untouched;
        EXPECT_EQ(qs::ReadBinaryValue(m_key.Get(), L"value", 8, value), c.hr);
        EXPECT_EQ(value, c.value);
    }

    const double written = 45000.25;
    ASSERT_EQ(qs::WriteBinaryValue(m_key.Get(), L"written", &written, sizeof(written)), S_OK);
    std::vector<BYTE> read;
    ASSERT_EQ(qs::ReadBinaryValue(m_key.Get(), L"written", sizeof(written), read), S_OK);
    ASSERT_EQ(read.size(), sizeof(written));
    EXPECT_EQ(std::memcmp(read.data(), &written, sizeof(written)), 0);
}

TEST_F(RegistryKey, OpeningNeverCreatesAndCreatingKeepsWhatIsThere)
{
    const std::wstring child = m_subKey + L"\\child\\grandchild";
    qs::UniqueRegKey key;
    EXPECT_EQ(qs::OpenRegistryKey(HKEY_CURRENT_USER, child.c_str(), KEY_QUERY_VALUE, key), kMissing);
    EXPECT_FALSE(key);
    EXPECT_EQ(qs::OpenRegistryKey(HKEY_CURRENT_USER, child.c_str(), KEY_QUERY_VALUE, key), kMissing);

    bool created = false;
    ASSERT_EQ(qs::CreateRegistryKey(HKEY_CURRENT_USER, child.c_str(), KEY_ALL_ACCESS, key, created), S_OK);
    EXPECT_TRUE(created);
    ASSERT_EQ(::RegSetValueExW(key.Get(), L"kept", 0, REG_DWORD, Dword(5).data.data(), sizeof(DWORD)), ERROR_SUCCESS);

    ASSERT_EQ(qs::CreateRegistryKey(HKEY_CURRENT_USER, child.c_str(), KEY_QUERY_VALUE, key, created), S_OK);
    EXPECT_FALSE(created);
    DWORD kept = 0;
    EXPECT_EQ(qs::ReadDwordValue(key.Get(), L"kept", kept), S_OK);
    EXPECT_EQ(kept, 5u);
    ASSERT_EQ(qs::OpenRegistryKey(HKEY_CURRENT_USER, child.c_str(), KEY_QUERY_VALUE, key), S_OK);
    EXPECT_TRUE(key);
}

TEST(MachineDword, ReadsUnderHklmAndReportsAMissingKey)
{
    const std::wstring subKey = L"Software\\QSStateTests\\MachineDword-" + std::to_wstring(::GetCurrentProcessId());
    DWORD value = 77;
    EXPECT_EQ(qs::ReadMachineDword(subKey.c_str(), L"Language", value), kMissing);
    EXPECT_EQ(value, 77u);

    qs::UniqueRegKey key;
    bool created = false;
    ASSERT_EQ(qs::CreateRegistryKey(HKEY_LOCAL_MACHINE, subKey.c_str(), KEY_ALL_ACCESS, key, created), S_OK);
    EXPECT_EQ(qs::ReadMachineDword(subKey.c_str(), L"Language", value), kMissing);
    ASSERT_EQ(::RegSetValueExW(key.Get(), L"Language", 0, REG_DWORD, Dword(1036).data.data(), sizeof(DWORD)),
              ERROR_SUCCESS);
    EXPECT_EQ(qs::ReadMachineDword(subKey.c_str(), L"Language", value), S_OK);
    EXPECT_EQ(value, 1036u);
    key.Reset();
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, subKey.c_str());
}

} // namespace
