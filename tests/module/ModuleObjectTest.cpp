// The module object itself: the Global Interface Table it hands out and the replacements its
// registration texts are written with.
#include <windows.h>
#include <objidl.h>

#include <gtest/gtest.h>

#include "ModuleTestSupport.h"
#include "module/Module.h"
#include "module/RegistrationScript.h"

namespace
{

using qs::com_ptr;

TEST(ModuleObject, GlobalInterfaceTableRefusesANullOutPointer)
{
    EXPECT_EQ(qs::Module().GetGITPtr(nullptr), E_POINTER);
}

TEST(ModuleObject, GlobalInterfaceTableIsTheProcessOneOnEveryCall)
{
    com_ptr<IGlobalInterfaceTable> first;
    ASSERT_EQ(qs::Module().GetGITPtr(first.Put()), S_OK);
    ASSERT_TRUE(first);
    // (The process's table keeps no count it would show: AddRef and Release answer 1 under Wine,
    // so the reference each caller owns is released here without being observed.)
    com_ptr<IGlobalInterfaceTable> second;
    ASSERT_EQ(qs::Module().GetGITPtr(second.Put()), S_OK);
    EXPECT_EQ(second.Get(), first.Get());

    com_ptr<IGlobalInterfaceTable> process;
    ASSERT_EQ(::CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_IGlobalInterfaceTable, process.PutVoid()),
              S_OK);
    EXPECT_EQ(process.Get(), first.Get());

    // The table works: an interface registered through one reference is found through the other.
    com_ptr<IGlobalInterfaceTable> probe;
    ASSERT_EQ(qs::Module().GetGITPtr(probe.Put()), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(first->RegisterInterfaceInGlobal(probe.Get(), IID_IUnknown, &cookie), S_OK);
    com_ptr<IUnknown> found;
    EXPECT_EQ(second->GetInterfaceFromGlobal(cookie, IID_IUnknown, found.PutVoid()), S_OK);
    EXPECT_EQ(qstest::Identity(found.Get()).Get(), qstest::Identity(first.Get()).Get());
    EXPECT_EQ(second->RevokeInterfaceFromGlobal(cookie), S_OK);
}

TEST(RegistrationScript, ExpandsKnownReplacementsAndLeavesOtherTextAlone)
{
    qs::CRegistrationScript script;
    qs::Module().AddCommonRGSReplacements(script);
    script.AddReplacement(L"NAME", L"QSFileShredder");
    const struct
    {
        const wchar_t* text;
        const wchar_t* expanded;
    } rows[] = {
        {L"AppID\\%APPID%", L"AppID\\{89601CD4-152F-43B8-8E33-2368E8E01C10}"},
        {L"QSState.%NAME%.1", L"QSState.QSFileShredder.1"},
        {L"%NAME%%NAME%", L"QSFileShredderQSFileShredder"},
        {L"%UNKNOWN% %NAME%", L"%UNKNOWN% QSFileShredder"},
        {L"100% %NAME%", L"100% QSFileShredder"},
        {L"50%", L"50%"},
        {L"%%", L"%%"},
        {L"", L""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(qstest::Narrow(row.text));
        EXPECT_EQ(script.Expand(row.text), row.expanded);
    }
}

} // namespace
