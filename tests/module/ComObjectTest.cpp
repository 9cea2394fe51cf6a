// The COM plumbing every class shares: QueryInterface, reference counts and the module lock,
// ISupportErrorInfo, IObjectSafety and IDispatch through the type library.
#include <windows.h>
#include <objsafe.h>
#include <ocidl.h>
#include <oleauto.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "ModuleTestSupport.h"
#include "QSFramework/com/ComObject.h"
#include "QSState_h.h"
#include "module/Module.h"

namespace
{

using qs::com_ptr;
using qstest::CaseNamed;
using qstest::ClassCase;
using qstest::ClassCases;
using qstest::Describe;
using qstest::GuidFromText;
using qstest::Identity;
using qstest::RefCount;

com_ptr<IDispatch> Fresh(const ClassCase& c)
{
    com_ptr<IDispatch> object;
    EXPECT_EQ(qstest::CreateFresh(c, GuidFromText(c.iid), object.PutVoid()), S_OK);
    return object;
}

// An interface of the module that the class does not implement.
GUID ForeignIid(const ClassCase& c)
{
    const ClassCase& other = CaseNamed(wcscmp(c.name, L"QSFileOp") == 0 ? L"QSFileSet" : L"QSFileOp");
    return GuidFromText(other.iid);
}

TEST(ComObjectQueryInterface, AnswersItsInterfacesWithOneIdentity)
{
    for (const ClassCase& c : ClassCases())
    {
        SCOPED_TRACE(Describe(c));
        com_ptr<IDispatch> object = Fresh(c);
        ASSERT_TRUE(object);
        const com_ptr<IUnknown> identity = Identity(object.Get());
        ASSERT_TRUE(identity);

        std::vector<std::pair<const char*, IID>> answered = {
            {"IUnknown", IID_IUnknown},
            {"IDispatch", IID_IDispatch},
            {"default interface", GuidFromText(c.iid)},
            {"ISupportErrorInfo", IID_ISupportErrorInfo},
            {"IObjectSafety", IID_IObjectSafety},
        };
        if (c.baseIid)
            answered.push_back({"base interface", GuidFromText(c.baseIid)});
        for (const auto& [what, iid] : answered)
        {
            SCOPED_TRACE(what);
            com_ptr<IUnknown> answer;
            ASSERT_EQ(object->QueryInterface(iid, answer.PutVoid()), S_OK);
            ASSERT_TRUE(answer);
            EXPECT_EQ(Identity(answer.Get()).Get(), identity.Get());
        }

        // Script clients reach the default interface through IDispatch.
        com_ptr<IUnknown> dispatch;
        ASSERT_EQ(object->QueryInterface(IID_IDispatch, dispatch.PutVoid()), S_OK);
        EXPECT_EQ(dispatch.Get(), static_cast<IUnknown*>(object.Get()));
    }
}

TEST(ComObjectQueryInterface, RefusesOtherInterfacesAndANullOutPointer)
{
    for (const ClassCase& c : ClassCases())
    {
        SCOPED_TRACE(Describe(c));
        com_ptr<IDispatch> object = Fresh(c);
        ASSERT_TRUE(object);
        const std::pair<const char*, IID> refused[] = {
            {"IClassFactory", IID_IClassFactory},
            {"IPersist", IID_IPersist},
            {"IConnectionPointContainer", IID_IConnectionPointContainer},
            {"another class's interface", ForeignIid(c)},
        };
        for (const auto& [what, iid] : refused)
        {
            SCOPED_TRACE(what);
            void* out = &out;
            EXPECT_EQ(object->QueryInterface(iid, &out), E_NOINTERFACE);
            EXPECT_EQ(out, nullptr);
        }
        EXPECT_EQ(object->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    }
}

TEST(ComObjectReferences, QueryInterfaceAddsOneAndGettersNone)
{
    for (const ClassCase& c : ClassCases())
    {
        SCOPED_TRACE(Describe(c));
        com_ptr<IDispatch> object = Fresh(c);
        ASSERT_TRUE(object);
        const ULONG before = RefCount(object.Get());
        {
            com_ptr<IObjectSafety> safety;
            ASSERT_EQ(object->QueryInterface(IID_IObjectSafety, safety.PutVoid()), S_OK);
            EXPECT_EQ(RefCount(object.Get()), before + 1);
        }
        EXPECT_EQ(RefCount(object.Get()), before);

        UINT count = 0;
        EXPECT_EQ(object->GetTypeInfoCount(&count), S_OK);
        com_ptr<ITypeInfo> info;
        EXPECT_EQ(object->GetTypeInfo(0, LOCALE_NEUTRAL, info.Put()), S_OK);
        info.Reset();
        EXPECT_EQ(RefCount(object.Get()), before) << "IDispatch getters";

        com_ptr<ISupportErrorInfo> errorInfo;
        com_ptr<IObjectSafety> safety;
        ASSERT_EQ(object->QueryInterface(IID_ISupportErrorInfo, errorInfo.PutVoid()), S_OK);
        ASSERT_EQ(object->QueryInterface(IID_IObjectSafety, safety.PutVoid()), S_OK);
        const ULONG held = RefCount(object.Get());
        DWORD supported = 0;
        DWORD enabled = 0;
        EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(GuidFromText(c.iid)), S_OK);
        EXPECT_EQ(safety->GetInterfaceSafetyOptions(GuidFromText(c.iid), &supported, &enabled), S_OK);
        EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IPersist, &supported, &enabled), E_NOINTERFACE);
        EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, 1, 1), S_OK);
        EXPECT_EQ(RefCount(object.Get()), held) << "ISupportErrorInfo and IObjectSafety";
    }
}

TEST(ComObjectReferences, EveryLiveObjectHoldsTheModule)
{
    for (const ClassCase& c : ClassCases())
    {
        SCOPED_TRACE(Describe(c));
        const LONG before = qs::Module().GetLockCount();
        com_ptr<IDispatch> object = Fresh(c);
        ASSERT_TRUE(object);
        EXPECT_EQ(qs::Module().GetLockCount(), before + 1);
        object.Reset();
        EXPECT_EQ(qs::Module().GetLockCount(), before);
    }
}

TEST(ComObjectErrorInfo, OnlyTheDefaultInterfaceReportsErrorInformation)
{
    for (const ClassCase& c : ClassCases())
    {
        SCOPED_TRACE(Describe(c));
        com_ptr<IDispatch> object = Fresh(c);
        ASSERT_TRUE(object);
        com_ptr<ISupportErrorInfo> errorInfo;
        ASSERT_EQ(object->QueryInterface(IID_ISupportErrorInfo, errorInfo.PutVoid()), S_OK);

        std::vector<std::tuple<const char*, IID, HRESULT>> rows = {
            {"default interface", GuidFromText(c.iid), S_OK},
            {"IDispatch", IID_IDispatch, S_FALSE},
            {"IUnknown", IID_IUnknown, S_FALSE},
            {"another class's interface", ForeignIid(c), S_FALSE},
        };
        if (c.baseIid)
            rows.push_back({"base interface", GuidFromText(c.baseIid), S_FALSE});
        for (const auto& [what, iid, expected] : rows)
        {
            SCOPED_TRACE(what);
            EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(iid), expected);
        }
    }
}

class ComObjectSafety : public testing::TestWithParam<ClassCase>
{
protected:
    void SetUp() override
    {
        com_ptr<IDispatch> object = Fresh(GetParam());
        ASSERT_TRUE(object);
        ASSERT_EQ(object->QueryInterface(IID_IObjectSafety, m_safety.PutVoid()), S_OK);
    }

    DWORD Enabled()
    {
        DWORD supported = 0;
        DWORD enabled = 0;
        EXPECT_EQ(m_safety->GetInterfaceSafetyOptions(GuidFromText(GetParam().iid), &supported, &enabled), S_OK);
        EXPECT_EQ(supported, DWORD{INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA});
        return enabled;
    }

    com_ptr<IObjectSafety> m_safety;
};

TEST_P(ComObjectSafety, GetRefusesNullOutPointers)
{
    DWORD value = 0;
    const IID iid = GuidFromText(GetParam().iid);
    EXPECT_EQ(m_safety->GetInterfaceSafetyOptions(iid, nullptr, &value), E_POINTER);
    EXPECT_EQ(m_safety->GetInterfaceSafetyOptions(iid, &value, nullptr), E_POINTER);
    EXPECT_EQ(m_safety->GetInterfaceSafetyOptions(iid, nullptr, nullptr), E_POINTER);
}

TEST_P(ComObjectSafety, InterfacesTheObjectLacksGetNoOptions)
{
    for (const IID& iid : {IID_IPersist, IID_IClassFactory, ForeignIid(GetParam())})
    {
        DWORD supported = 0xFFFFFFFF;
        DWORD enabled = 0xFFFFFFFF;
        EXPECT_EQ(m_safety->GetInterfaceSafetyOptions(iid, &supported, &enabled), E_NOINTERFACE);
        EXPECT_EQ(supported, 0u);
        EXPECT_EQ(enabled, 0u);
        EXPECT_EQ(m_safety->SetInterfaceSafetyOptions(iid, 3, 3), E_NOINTERFACE);
    }
    EXPECT_EQ(Enabled(), 0u) << "a refused Set changes nothing";
}

TEST_P(ComObjectSafety, EveryInterfaceOfTheObjectReportsTheSameOptions)
{
    std::vector<IID> iids = {IID_IUnknown, IID_IDispatch, GuidFromText(GetParam().iid), IID_IObjectSafety};
    if (GetParam().baseIid)
        iids.push_back(GuidFromText(GetParam().baseIid));
    ASSERT_EQ(m_safety->SetInterfaceSafetyOptions(IID_IDispatch, 3, 2), S_OK);
    for (const IID& iid : iids)
    {
        DWORD supported = 0;
        DWORD enabled = 0;
        EXPECT_EQ(m_safety->GetInterfaceSafetyOptions(iid, &supported, &enabled), S_OK);
        EXPECT_EQ(supported, 3u);
        EXPECT_EQ(enabled, 2u);
    }
}

TEST_P(ComObjectSafety, SetChangesOnlyTheMaskedOptions)
{
    EXPECT_EQ(Enabled(), 0u) << "options start cleared";
    const struct
    {
        DWORD mask;
        DWORD enabled;
        HRESULT expected;
        DWORD after;
    } steps[] = {
        {4, 4, E_FAIL, 0}, // a bit the object does not support
        {7, 1, E_FAIL, 0}, // ... even among supported ones
        {3, 1, S_OK, 1},
        {3, 1, S_OK, 1}, // unchanged
        {2, 3, S_OK, 3}, // only the masked bit is taken
        {1, 0, S_OK, 2},
        {0, 3, S_OK, 2}, // an empty mask changes nothing
        {0x80000000, 0, E_FAIL, 2},
        {3, 0, S_OK, 0},
    };
    for (size_t step = 0; step < std::size(steps); ++step)
    {
        SCOPED_TRACE(testing::Message() << "step " << step << ": mask " << steps[step].mask << ", enabled "
                                        << steps[step].enabled);
        EXPECT_EQ(
            m_safety->SetInterfaceSafetyOptions(GuidFromText(GetParam().iid), steps[step].mask, steps[step].enabled),
            steps[step].expected);
        EXPECT_EQ(Enabled(), steps[step].after);
    }
}

std::string ClassParamName(const testing::TestParamInfo<ClassCase>& info) { return qstest::Narrow(info.param.name); }

INSTANTIATE_TEST_SUITE_P(EveryClass, ComObjectSafety, testing::ValuesIn(ClassCases()), ClassParamName);

TEST(ComObjectDispatch, TypeInformationIsTheDefaultInterface)
{
    for (const ClassCase& c : ClassCases())
    {
        SCOPED_TRACE(Describe(c));
        com_ptr<IDispatch> object = Fresh(c);
        ASSERT_TRUE(object);
        UINT count = 0;
        EXPECT_EQ(object->GetTypeInfoCount(&count), S_OK);
        EXPECT_EQ(count, 1u);
        EXPECT_EQ(object->GetTypeInfoCount(nullptr), E_POINTER);

        com_ptr<ITypeInfo> info;
        ASSERT_EQ(object->GetTypeInfo(0, LOCALE_NEUTRAL, info.Put()), S_OK);
        ASSERT_TRUE(info);
        TYPEATTR* attributes = nullptr;
        ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
        EXPECT_TRUE(attributes->guid == GuidFromText(c.iid));
        info->ReleaseTypeAttr(attributes);
        qs::UniqueBstr name;
        ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, name.Put(), nullptr, nullptr, nullptr), S_OK);
        EXPECT_STREQ(name.Get(), c.interfaceName);

        ITypeInfo* other = reinterpret_cast<ITypeInfo*>(&other);
        EXPECT_EQ(object->GetTypeInfo(1, LOCALE_NEUTRAL, &other), DISP_E_BADINDEX);
        EXPECT_EQ(other, nullptr);
        EXPECT_EQ(object->GetTypeInfo(0, LOCALE_NEUTRAL, nullptr), E_POINTER);
    }
}

TEST(ComObjectDispatch, NamesMapToTheDispatchIdsOfTheTypeLibrary)
{
    const struct
    {
        const wchar_t* className;
        const wchar_t* member;
        DISPID id;
    } rows[] = {
        {L"QSMD5Browser", L"TextDocuments", 0xC9},
        {L"QSMD5Browser", L"AnalyzeAndFix", 6}, // from IZT2Tool
        {L"QSWebBrowserCleaner", L"GetAvailableBrowsers", 14},
        {L"QSWebBrowserCleaner", L"LastRun", 102},
        {L"QSTempRecycleClean", L"Drives", 0x6A},
        {L"QSTempRecycleClean", L"BusyStatus", 101},
        {L"QSFileShredder", L"Analyze", 1},
        {L"QSFileShredder", L"analyze", 1}, // names are matched without regard to case
        {L"QSFileBrowserEx", L"GetShellSpecialFolder", 0x33},
        {L"QSFileBrowserEx", L"GetDrives", 1}, // from IFileBrowser
        {L"QSFileOp", L"CopyFile", 5},         // a Windows macro name in C++, its own name in scripts
        {L"QSFileOp", L"MoveFileEx", 6},
        {L"QSFileSet", L"Count", 103},
        {L"QSFileSpaceReports", L"Scope", 201},
        {L"QSFileSpaceReports", L"GetIdList", 5}, // from IFileReports
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.className << "." << row.member);
        com_ptr<IDispatch> object = Fresh(CaseNamed(row.className));
        ASSERT_TRUE(object);
        LPOLESTR names[] = {const_cast<LPOLESTR>(row.member)};
        DISPID id = 0;
        EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
        EXPECT_EQ(id, row.id);
    }
}

TEST(ComObjectDispatch, UnknownNamesAndIdsAreRefused)
{
    for (const ClassCase& c : ClassCases())
    {
        SCOPED_TRACE(Describe(c));
        com_ptr<IDispatch> object = Fresh(c);
        ASSERT_TRUE(object);
        LPOLESTR names[] = {const_cast<LPOLESTR>(L"NoSuchMember")};
        DISPID id = 0;
        EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNNAME);
        EXPECT_EQ(id, DISPID_UNKNOWN);

        DISPPARAMS none = {};
        qs::UniqueVariant result;
        EXCEPINFO exception = {};
        UINT argError = 0;
        EXPECT_EQ(object->Invoke(0x7777, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none,
                                 result.Get(), &exception, &argError),
                  DISP_E_MEMBERNOTFOUND);
    }
}

// A class built on the shared base whose members give known answers, so what IDispatch::Invoke
// makes of a member's result does not depend on any tool's own behaviour.
class CDispatchProbe final : public qs::ComObject<CDispatchProbe, IZt2FileShredder>
{
public:
    static constexpr const IID* kDispatchInterfaces[] = {&IID_IZt2FileShredder, &IID_IZT2Tool};

    STDMETHODIMP Analyze(LONG op_priority) noexcept override
    {
        m_lastPriority = op_priority;
        return E_NOTIMPL;
    }
    STDMETHODIMP Stop(LONG) noexcept override { return S_OK; }
    // Writes its [out] parameter and fails all the same.
    STDMETHODIMP GetAdvice(BSTR* serialized_data) noexcept override
    {
        *serialized_data = ::SysAllocString(L"not for the caller");
        return E_ACCESSDENIED;
    }
    STDMETHODIMP GetResults(BSTR* serialized_data) noexcept override
    {
        *serialized_data = ::SysAllocStringByteLen(reinterpret_cast<const char*>(kBlob), sizeof(kBlob));
        return *serialized_data ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHODIMP Fix(BSTR, LONG) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP AnalyzeAndFix(LONG) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Subscribe(BSTR, BSTR) noexcept override { return E_FAIL; }
    STDMETHODIMP UnSubscribe(BSTR, BSTR) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP get_BusyStatus(LONG* status_flags) noexcept override
    {
        *status_flags = 5;
        return S_OK;
    }
    STDMETHODIMP get_LastRun(DATE*) noexcept override { return E_NOTIMPL; }

    LONG m_lastPriority = 0;
    // Bytes that are no text: a count, a byte above 0x7F, a zero and an odd length.
    static constexpr unsigned char kBlob[] = {1, 0, 0, 0, 0xFF, 0x80, 0, 0x7F, 0x9C};
};

class ComObjectInvoke : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(CDispatchProbe::CreateInstance(nullptr, IID_IZt2FileShredder, m_probe.PutVoid()), S_OK);
        ASSERT_EQ(m_probe->QueryInterface(IID_IDispatch, m_dispatch.PutVoid()), S_OK);
    }

    DISPID IdOf(const wchar_t* name)
    {
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        DISPID id = DISPID_UNKNOWN;
        EXPECT_EQ(m_dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
        return id;
    }

    HRESULT Call(const wchar_t* name, WORD flags, std::vector<VARIANT> arguments = {})
    {
        // Arguments travel in reverse order.
        std::reverse(arguments.begin(), arguments.end());
        DISPPARAMS params = {arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
        ForgetException();
        return m_dispatch->Invoke(IdOf(name), IID_NULL, LOCALE_USER_DEFAULT, flags, &params, m_result.Put(),
                                  &m_exception, &m_argError);
    }

    static VARIANT Long(LONG value)
    {
        VARIANT v;
        ::VariantInit(&v);
        V_VT(&v) = VT_I4;
        V_I4(&v) = value;
        return v;
    }

    static VARIANT ByRef(VARTYPE type, void* value)
    {
        VARIANT v;
        ::VariantInit(&v);
        V_VT(&v) = static_cast<VARTYPE>(VT_BYREF | type);
        V_BYREF(&v) = value;
        return v;
    }

    static std::string BytesOf(BSTR text)
    {
        return text ? std::string(reinterpret_cast<const char*>(text), ::SysStringByteLen(text)) : std::string();
    }

    static std::string ProbeBlob()
    {
        return std::string(reinterpret_cast<const char*>(CDispatchProbe::kBlob), sizeof(CDispatchProbe::kBlob));
    }

    void ForgetException()
    {
        ::SysFreeString(m_exception.bstrSource);
        ::SysFreeString(m_exception.bstrDescription);
        ::SysFreeString(m_exception.bstrHelpFile);
        m_exception = {};
    }

    void TearDown() override { ForgetException(); }

    com_ptr<IZt2FileShredder> m_probe;
    com_ptr<IDispatch> m_dispatch;
    qs::UniqueVariant m_result;
    EXCEPINFO m_exception = {};
    UINT m_argError = 0;
};

TEST_F(ComObjectInvoke, MethodCalledByNameReachesTheMemberWithItsArgument)
{
    const HRESULT hr = Call(L"Analyze", DISPATCH_METHOD, {Long(7)});
    EXPECT_EQ(static_cast<CDispatchProbe*>(m_probe.Get())->m_lastPriority, 7);
    // The member's failure comes back as an exception whose code is the member's HRESULT.
    EXPECT_EQ(hr, DISP_E_EXCEPTION);
    EXPECT_EQ(m_exception.scode, E_NOTIMPL);
}

TEST_F(ComObjectInvoke, PropertyAndOutValuesComeBackAsTheResult)
{
    ASSERT_EQ(Call(L"BusyStatus", DISPATCH_PROPERTYGET), S_OK);
    EXPECT_EQ(V_VT(m_result.Get()), VT_I4);
    EXPECT_EQ(V_I4(m_result.Get()), 5);

    const ULONG before = RefCount(m_probe.Get());
    ASSERT_EQ(Call(L"BusyStatus", DISPATCH_PROPERTYGET), S_OK);
    EXPECT_EQ(RefCount(m_probe.Get()), before) << "a property read through IDispatch";
}

// (Too many arguments are refused as well on Windows; Wine passes the first and drops the rest.)
TEST_F(ComObjectInvoke, MissingArgumentIsRefusedBeforeTheMemberIsCalled)
{
    EXPECT_EQ(Call(L"Analyze", DISPATCH_METHOD), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(static_cast<CDispatchProbe*>(m_probe.Get())->m_lastPriority, 0) << "the member was not called";
}

// A C++ client hands an [out] BSTR* parameter a BSTR by reference, as it always has.
TEST_F(ComObjectInvoke, OutParameterTakesABstrByReference)
{
    qs::UniqueBstr blob;
    ASSERT_EQ(Call(L"GetResults", DISPATCH_METHOD, {ByRef(VT_BSTR, blob.Put())}), S_OK);
    EXPECT_EQ(BytesOf(blob.Get()), ProbeBlob());
}

// A script passes its variable as a VARIANT by reference: the variable receives the BSTR, its old
// value is let go, and the blob keeps every byte and its odd length.
TEST_F(ComObjectInvoke, OutParameterTakesAScriptVariableByReference)
{
    for (const WORD flags : {WORD{DISPATCH_METHOD}, WORD{DISPATCH_METHOD | DISPATCH_PROPERTYGET}})
    {
        SCOPED_TRACE(testing::Message() << "flags " << flags);
        qs::UniqueVariant variable;
        V_VT(variable.Get()) = VT_BSTR;
        V_BSTR(variable.Get()) = ::SysAllocString(L"the variable's old value");
        ASSERT_EQ(Call(L"GetResults", flags, {ByRef(VT_VARIANT, variable.Get())}), S_OK);
        ASSERT_EQ(V_VT(variable.Get()), VT_BSTR);
        EXPECT_EQ(BytesOf(V_BSTR(variable.Get())), ProbeBlob());
    }
}

TEST_F(ComObjectInvoke, FailingMemberLeavesTheScriptVariableAsItWas)
{
    qs::UniqueVariant variable;
    V_VT(variable.Get()) = VT_I4;
    V_I4(variable.Get()) = 42;
    EXPECT_EQ(Call(L"GetAdvice", DISPATCH_METHOD, {ByRef(VT_VARIANT, variable.Get())}), DISP_E_EXCEPTION);
    EXPECT_EQ(m_exception.scode, E_ACCESSDENIED);
    EXPECT_EQ(V_VT(variable.Get()), VT_I4);
    EXPECT_EQ(V_I4(variable.Get()), 42);
}

// An [in] parameter still takes a script's variable by reference, converted as before.
TEST_F(ComObjectInvoke, InParameterTakesAScriptVariableByReference)
{
    qs::UniqueVariant priority;
    V_VT(priority.Get()) = VT_BSTR;
    V_BSTR(priority.Get()) = ::SysAllocString(L"9");
    EXPECT_EQ(Call(L"Analyze", DISPATCH_METHOD, {ByRef(VT_VARIANT, priority.Get())}), DISP_E_EXCEPTION);
    EXPECT_EQ(static_cast<CDispatchProbe*>(m_probe.Get())->m_lastPriority, 9);
    EXPECT_EQ(V_VT(priority.Get()), VT_BSTR) << "an [in] argument is not written back";
}

// Leaves an error object on the thread, as a call to some other object may.
void LeaveErrorObject(const wchar_t* description)
{
    com_ptr<ICreateErrorInfo> created;
    ASSERT_EQ(::CreateErrorInfo(created.Put()), S_OK);
    created->SetDescription(const_cast<LPOLESTR>(description));
    com_ptr<IErrorInfo> error;
    ASSERT_EQ(created.As(error), S_OK);
    ASSERT_EQ(::SetErrorInfo(0, error.Get()), S_OK);
}

// The description of the thread's error object, taking it off the thread; empty when there is none.
std::wstring TakeErrorDescription()
{
    com_ptr<IErrorInfo> error;
    if (::GetErrorInfo(0, error.Put()) != S_OK || !error)
        return {};
    qs::UniqueBstr description;
    error->GetDescription(description.Put());
    return description ? std::wstring(description.Get()) : std::wstring();
}

// A failing member reports its own HRESULT and never the message of an error object that another
// call left on the thread, neither in the EXCEPINFO nor in the thread's error information.
TEST_F(ComObjectInvoke, FailingCallsShowTheirOwnErrorNeverAnEarlierOne)
{
    const struct
    {
        const wchar_t* member;
        bool takesOut; // else a priority
        HRESULT expected;
    } calls[] = {{L"Analyze", false, E_NOTIMPL}, {L"GetAdvice", true, E_ACCESSDENIED}, {L"Analyze", false, E_NOTIMPL}};
    for (const auto& call : calls)
    {
        SCOPED_TRACE(qstest::Narrow(call.member));
        LeaveErrorObject(L"stale message of another call");
        qs::UniqueBstr out;
        EXPECT_EQ(Call(call.member, DISPATCH_METHOD, {call.takesOut ? ByRef(VT_BSTR, out.Put()) : Long(1)}),
                  DISP_E_EXCEPTION);
        EXPECT_EQ(m_exception.scode, call.expected);
        EXPECT_NE(std::wstring(m_exception.bstrDescription ? m_exception.bstrDescription : L""),
                  L"stale message of another call");
        EXPECT_NE(TakeErrorDescription(), L"stale message of another call");
    }
}

} // namespace

namespace
{

// A C++ client calls the members through their vtables and reads the thread's error information
// after a failure: a member that fails leaves none, whatever another call left there before.
TEST(ComObjectErrorInfo, FailingMembersCalledDirectlyLeaveNoErrorObject)
{
    const struct
    {
        const wchar_t* className;
        HRESULT expected;
        HRESULT (*call)(IDispatch* object);
    } cases[] = {
        {L"QSFileShredder", E_INVALIDARG,
         [](IDispatch* object) {
             com_ptr<IZt2FileShredder> shredder;
             EXPECT_EQ(object->QueryInterface(__uuidof(IZt2FileShredder), shredder.PutVoid()), S_OK);
             qs::UniqueBstr results;
             return shredder->GetResults(results.Put());
         }},
        {L"QSTempRecycleClean", E_NOTIMPL,
         [](IDispatch* object) {
             com_ptr<IZT2Tool> tool;
             EXPECT_EQ(object->QueryInterface(__uuidof(IZT2Tool), tool.PutVoid()), S_OK);
             return tool->Analyze(1);
         }},
        {L"QSFileOp", HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND),
         [](IDispatch* object) {
             com_ptr<IFileOp> fileOp;
             EXPECT_EQ(object->QueryInterface(__uuidof(IFileOp), fileOp.PutVoid()), S_OK);
             qs::UniqueBstr missing(::SysAllocString(L"C:\\no such folder here\\no such file.txt"));
             return fileOp->DeleteItem(missing.Get());
         }},
        {L"QSFileBrowserEx", E_NOTIMPL,
         [](IDispatch* object) {
             com_ptr<IFileBrowser> browser;
             EXPECT_EQ(object->QueryInterface(__uuidof(IFileBrowser), browser.PutVoid()), S_OK);
             SAFEARRAY* drives = nullptr;
             return browser->GetDrives(&drives);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(qstest::Narrow(c.className));
        com_ptr<IDispatch> object = Fresh(CaseNamed(c.className));
        ASSERT_TRUE(object);
        LeaveErrorObject(L"stale message of another call");
        EXPECT_EQ(c.call(object.Get()), c.expected);
        com_ptr<IErrorInfo> error;
        EXPECT_EQ(::GetErrorInfo(0, error.Put()), S_FALSE) << "an error object is left on the thread";
    }
}

} // namespace
