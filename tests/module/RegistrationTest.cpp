// DllRegisterServer and DllUnregisterServer of the built module, read back from the registry.
// These tests change the prefix's machine-wide registration, so the folder runs serially; each
// test leaves the module registered as it found it.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModuleTestSupport.h"

namespace
{

using qstest::ClassCase;
using qstest::ClassCases;
using qstest::kAppIdText;
using qstest::kLibIdText;
using qstest::Narrow;

// Machine-wide classes: what HKEY_CLASSES_ROOT shows to every user.
constexpr wchar_t kMachineClasses[] = L"Software\\Classes\\";

struct Entry
{
    std::wstring key;                 // below the classes root
    const wchar_t* valueName;         // nullptr: the key's default value
    std::optional<std::wstring> data; // none: the key must exist, its values are not checked
};

std::wstring ProgId(const ClassCase& c, bool versioned)
{
    return std::wstring(L"QSState.") + c.name + (versioned ? L".1" : L"");
}

std::wstring TypeLibVersionKey() { return std::wstring(L"TypeLib\\") + kLibIdText + L"\\1.0"; }

std::vector<Entry> ExpectedEntries(const std::wstring& modulePath)
{
    const std::wstring folder = modulePath.substr(0, modulePath.find_last_of(L'\\'));
    std::vector<Entry> entries = {
        {std::wstring(L"AppID\\") + kAppIdText, nullptr, L"QSState"},
        {L"AppID\\QSState.DLL", L"AppID", kAppIdText},
        {TypeLibVersionKey(), nullptr, L"QSStateLib 1.0 Type Library"},
        {TypeLibVersionKey() + L"\\0\\win64", nullptr, modulePath},
        {TypeLibVersionKey() + L"\\HELPDIR", nullptr, folder},
    };
    for (const ClassCase& c : ClassCases())
    {
        const std::wstring description = std::wstring(c.name) + L" Class";
        const std::wstring clsidKey = std::wstring(L"CLSID\\") + c.clsid;
        const std::vector<Entry> classEntries = {
            {ProgId(c, true), nullptr, description},
            {ProgId(c, true) + L"\\CLSID", nullptr, c.clsid},
            {ProgId(c, false), nullptr, description},
            {ProgId(c, false) + L"\\CLSID", nullptr, c.clsid},
            {ProgId(c, false) + L"\\CurVer", nullptr, ProgId(c, true)},
            {clsidKey, nullptr, description},
            {clsidKey, L"AppID", kAppIdText},
            {clsidKey + L"\\ProgID", nullptr, ProgId(c, true)},
            {clsidKey + L"\\VersionIndependentProgID", nullptr, ProgId(c, false)},
            {clsidKey + L"\\Programmable", nullptr, std::nullopt},
            {clsidKey + L"\\InprocServer32", nullptr, modulePath},
            {clsidKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
            {clsidKey + L"\\TypeLib", nullptr, kLibIdText},
        };
        entries.insert(entries.end(), classEntries.begin(), classEntries.end());
    }
    return entries;
}

// The keys that are the module's own and go away with unregistration.
std::vector<std::wstring> OwnKeys()
{
    std::vector<std::wstring> keys = {std::wstring(L"AppID\\") + kAppIdText, L"AppID\\QSState.DLL",
                                      TypeLibVersionKey()};
    for (const ClassCase& c : ClassCases())
    {
        keys.push_back(ProgId(c, true));
        keys.push_back(ProgId(c, false));
        keys.push_back(std::wstring(L"CLSID\\") + c.clsid);
    }
    return keys;
}

bool KeyExists(HKEY root, const std::wstring& key)
{
    qs::UniqueRegKey opened;
    return ::RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, opened.Put()) == ERROR_SUCCESS;
}

std::optional<std::wstring> ReadString(HKEY root, const std::wstring& key, const wchar_t* valueName)
{
    DWORD bytes = 0;
    if (::RegGetValueW(root, key.c_str(), valueName, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    std::wstring value(bytes / sizeof(wchar_t), L'\0');
    if (::RegGetValueW(root, key.c_str(), valueName, RRF_RT_REG_SZ, nullptr, value.data(), &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    value.resize(wcslen(value.c_str()));
    return value;
}

std::string Describe(const Entry& entry)
{
    return Narrow(entry.key) + " [" + (entry.valueName ? Narrow(entry.valueName) : std::string("default")) + "]";
}

class Registration : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dll.Loaded()) << "cannot load " << Narrow(m_dll.Path());
        ASSERT_NE(m_dll.DllRegisterServer, nullptr);
        ASSERT_NE(m_dll.DllUnregisterServer, nullptr);
    }

    // Whatever a test did, the module stays registered for the other tests.
    void TearDown() override
    {
        if (m_dll.DllRegisterServer)
        {
            EXPECT_EQ(m_dll.DllRegisterServer(), S_OK) << "registering the module again";
        }
    }

    void ExpectRegistered()
    {
        for (const Entry& entry : ExpectedEntries(m_dll.Path()))
        {
            SCOPED_TRACE(Describe(entry));
            const std::wstring machineKey = kMachineClasses + entry.key;
            if (!entry.data)
            {
                EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, machineKey));
                continue;
            }
            const std::optional<std::wstring> value = ReadString(HKEY_LOCAL_MACHINE, machineKey, entry.valueName);
            ASSERT_TRUE(value.has_value()) << "missing";
            // File system paths compare without regard to case.
            EXPECT_EQ(::CompareStringOrdinal(value->c_str(), -1, entry.data->c_str(), -1, TRUE), CSTR_EQUAL)
                << "is \"" << Narrow(*value) << "\", expected \"" << Narrow(*entry.data) << "\"";
        }
    }

    qstest::ModuleDll m_dll{qstest::ModuleDllPath()};
};

TEST_F(Registration, RegisterWritesEveryKeyMachineWide)
{
    ASSERT_EQ(m_dll.DllRegisterServer(), S_OK);
    ExpectRegistered();
    for (const ClassCase& c : ClassCases())
    {
        SCOPED_TRACE(qstest::Describe(c));
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, std::wstring(kMachineClasses) + L"CLSID\\" + c.clsid))
            << "nothing is registered for the current user alone";
    }
}

TEST_F(Registration, RegisteringTwiceLeavesTheSameKeys)
{
    ASSERT_EQ(m_dll.DllRegisterServer(), S_OK);
    ASSERT_EQ(m_dll.DllRegisterServer(), S_OK);
    ExpectRegistered();
}

TEST_F(Registration, CallersThreadLocaleIsRestored)
{
    const LCID saved = ::GetThreadLocale();
    const LCID german = MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT);
    ASSERT_TRUE(::SetThreadLocale(german));
    EXPECT_EQ(m_dll.DllRegisterServer(), S_OK);
    EXPECT_EQ(::GetThreadLocale(), german);
    EXPECT_EQ(m_dll.DllUnregisterServer(), S_OK);
    EXPECT_EQ(::GetThreadLocale(), german);
    ::SetThreadLocale(saved);
}

TEST_F(Registration, UnregisterRemovesTheModulesKeysAndLeavesTheSharedRoots)
{
    ASSERT_EQ(m_dll.DllRegisterServer(), S_OK);
    ASSERT_EQ(m_dll.DllUnregisterServer(), S_OK);
    for (const std::wstring& key : OwnKeys())
    {
        SCOPED_TRACE(Narrow(key));
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, key));
    }
    for (const wchar_t* shared : {L"CLSID", L"AppID", L"TypeLib", L"Interface"})
    {
        SCOPED_TRACE(Narrow(shared));
        EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, shared));
    }
}

TEST_F(Registration, ClassesCanBeCreatedAgainAfterReregistration)
{
    ASSERT_EQ(m_dll.DllUnregisterServer(), S_OK);
    qs::com_ptr<IUnknown> object;
    const CLSID shredder = qstest::GuidFromText(qstest::CaseNamed(L"QSFileShredder").clsid);
    EXPECT_EQ(::CoCreateInstance(shredder, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.PutVoid()),
              REGDB_E_CLASSNOTREG);
    ASSERT_EQ(m_dll.DllRegisterServer(), S_OK);
    for (const ClassCase& c : ClassCases())
    {
        SCOPED_TRACE(qstest::Describe(c));
        EXPECT_EQ(::CoCreateInstance(qstest::GuidFromText(c.clsid), nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                     object.PutVoid()),
                  S_OK);
    }
}

} // namespace
