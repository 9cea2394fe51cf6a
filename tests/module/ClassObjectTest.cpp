// The module's class objects as a client reaches them through the exported entry points of
// QSState.dll: DllGetClassObject, the two kinds of class factory, DllCanUnloadNow and LockServer.
#include <windows.h>
#include <objbase.h>

#include <vector>

#include <gtest/gtest.h>

#include "ModuleTestSupport.h"

namespace
{

using qs::com_ptr;
using qs::FactoryKind;
using qstest::ClassCase;
using qstest::ClassCases;
using qstest::Describe;
using qstest::GuidFromText;
using qstest::Identity;

// A controlling unknown for aggregation: it answers only IUnknown itself, counts its references
// and remembers what it was asked, so delegation from the inner object is visible.
class TestOuter final : public IUnknown
{
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) noexcept override
    {
        ++m_queries;
        m_lastQuery = riid;
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown)
            return E_NOINTERFACE;
        *ppv = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() noexcept override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() noexcept override { return --m_refs; }

    ULONG m_refs = 1;
    int m_queries = 0;
    IID m_lastQuery = GUID_NULL;
};

std::vector<ClassCase> CasesOf(FactoryKind kind)
{
    std::vector<ClassCase> cases;
    for (const ClassCase& c : ClassCases())
        if (c.factory == kind)
            cases.push_back(c);
    return cases;
}

class ExportedEntryPoints : public testing::Test
{
protected:
    explicit ExportedEntryPoints(const std::wstring& path = qstest::ModuleDllPath()) : m_dll(path) {}

    void SetUp() override
    {
        ASSERT_TRUE(m_dll.Loaded()) << "cannot load " << qstest::Narrow(m_dll.Path()) << ", error " << ::GetLastError();
        ASSERT_NE(m_dll.DllGetClassObject, nullptr);
        ASSERT_NE(m_dll.DllCanUnloadNow, nullptr);
    }

    com_ptr<IClassFactory> Factory(const ClassCase& c)
    {
        com_ptr<IClassFactory> factory;
        EXPECT_EQ(m_dll.DllGetClassObject(GuidFromText(c.clsid), IID_IClassFactory, factory.PutVoid()), S_OK);
        return factory;
    }

    qstest::ModuleDll m_dll;
};

TEST_F(ExportedEntryPoints, GetClassObjectRefusesANullOutPointer)
{
    EXPECT_EQ(m_dll.DllGetClassObject(GuidFromText(ClassCases()[0].clsid), IID_IClassFactory, nullptr), E_POINTER);
}

TEST_F(ExportedEntryPoints, UnknownClassIsNotAvailableAndLeavesNoPointer)
{
    const struct
    {
        const char* what;
        GUID clsid;
    } unknown[] = {
        {"a made-up CLSID", GuidFromText(L"{5D1B7C2E-0F43-4A55-9E1D-7B2C3A4D5E6F}")},
        {"the type library's LIBID", GuidFromText(qstest::kLibIdText)},
        {"an interface of the module", GuidFromText(qstest::kToolIidText)},
        {"GUID_NULL", GUID_NULL},
    };
    for (const auto& row : unknown)
    {
        SCOPED_TRACE(row.what);
        void* out = &out;
        EXPECT_EQ(m_dll.DllGetClassObject(row.clsid, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
        EXPECT_EQ(out, nullptr);
    }
}

TEST_F(ExportedEntryPoints, EveryClassHasOneClassObject)
{
    for (const ClassCase& c : ClassCases())
    {
        SCOPED_TRACE(Describe(c));
        const CLSID clsid = GuidFromText(c.clsid);
        com_ptr<IClassFactory> factory;
        ASSERT_EQ(m_dll.DllGetClassObject(clsid, IID_IClassFactory, factory.PutVoid()), S_OK);
        ASSERT_TRUE(factory);

        // The class object is made once and kept: every request answers with the same one.
        com_ptr<IUnknown> again;
        ASSERT_EQ(m_dll.DllGetClassObject(clsid, IID_IUnknown, again.PutVoid()), S_OK);
        EXPECT_EQ(Identity(again.Get()).Get(), Identity(factory.Get()).Get());

        void* out = &out;
        EXPECT_EQ(m_dll.DllGetClassObject(clsid, IID_IDispatch, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
    }
}

TEST_F(ExportedEntryPoints, SingletonFactoryHandsEveryClientTheSameObject)
{
    for (const ClassCase& c : CasesOf(FactoryKind::Singleton))
    {
        SCOPED_TRACE(Describe(c));
        com_ptr<IClassFactory> factory = Factory(c);
        ASSERT_TRUE(factory);
        com_ptr<IUnknown> first;
        com_ptr<IDispatch> second;
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, first.PutVoid()), S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, GuidFromText(c.iid), second.PutVoid()), S_OK);
        EXPECT_EQ(Identity(second.Get()).Get(), first.Get());

        void* out = &out;
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
    }
}

TEST_F(ExportedEntryPoints, SingletonFactoryRefusesNullOutPointerAndAggregation)
{
    for (const ClassCase& c : CasesOf(FactoryKind::Singleton))
    {
        SCOPED_TRACE(Describe(c));
        com_ptr<IClassFactory> factory = Factory(c);
        ASSERT_TRUE(factory);
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, nullptr), E_POINTER);

        TestOuter outer;
        void* out = &out;
        EXPECT_EQ(factory->CreateInstance(&outer, IID_IUnknown, &out), CLASS_E_NOAGGREGATION);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(outer.m_refs, 1u);
    }
}

TEST_F(ExportedEntryPoints, OrdinaryFactoryMakesAFreshObjectPerRequest)
{
    for (const ClassCase& c : CasesOf(FactoryKind::Ordinary))
    {
        SCOPED_TRACE(Describe(c));
        com_ptr<IClassFactory> factory = Factory(c);
        ASSERT_TRUE(factory);
        com_ptr<IUnknown> first;
        com_ptr<IUnknown> second;
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, first.PutVoid()), S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, second.PutVoid()), S_OK);
        EXPECT_NE(first.Get(), second.Get());
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, nullptr), E_POINTER);

        void* out = &out;
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
    }
}

TEST_F(ExportedEntryPoints, OrdinaryFactoryAggregatesOnlyWhenAskedForIUnknown)
{
    for (const ClassCase& c : CasesOf(FactoryKind::Ordinary))
    {
        SCOPED_TRACE(Describe(c));
        com_ptr<IClassFactory> factory = Factory(c);
        ASSERT_TRUE(factory);
        for (const IID& riid : {IID_IDispatch, GuidFromText(c.iid)})
        {
            TestOuter outer;
            void* out = &out;
            EXPECT_EQ(factory->CreateInstance(&outer, riid, &out), CLASS_E_NOAGGREGATION);
            EXPECT_EQ(out, nullptr);
            EXPECT_EQ(outer.m_refs, 1u);
        }
    }
}

TEST_F(ExportedEntryPoints, AggregatedObjectDelegatesItsIUnknownToTheOuter)
{
    for (const ClassCase& c : CasesOf(FactoryKind::Ordinary))
    {
        SCOPED_TRACE(Describe(c));
        com_ptr<IClassFactory> factory = Factory(c);
        ASSERT_TRUE(factory);
        TestOuter outer;
        com_ptr<IUnknown> inner;
        ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, inner.PutVoid()), S_OK);
        ASSERT_TRUE(inner);
        // The inner object holds no reference on its outer object.
        EXPECT_EQ(outer.m_refs, 1u);

        // The non-delegating unknown answers for the object itself.
        com_ptr<IUnknown> self;
        ASSERT_EQ(inner->QueryInterface(IID_IUnknown, self.PutVoid()), S_OK);
        EXPECT_EQ(self.Get(), inner.Get());
        EXPECT_EQ(outer.m_refs, 1u);

        com_ptr<IDispatch> tool;
        ASSERT_EQ(inner->QueryInterface(GuidFromText(c.iid), tool.PutVoid()), S_OK);
        EXPECT_EQ(outer.m_refs, 2u) << "an interface handed out counts on the outer object";

        // Everything asked of an interface goes to the outer object.
        com_ptr<IUnknown> identity;
        ASSERT_EQ(tool->QueryInterface(IID_IUnknown, identity.PutVoid()), S_OK);
        EXPECT_EQ(identity.Get(), static_cast<IUnknown*>(&outer));
        identity.Reset();
        void* out = &out;
        EXPECT_EQ(tool->QueryInterface(IID_IDispatch, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
        EXPECT_TRUE(outer.m_lastQuery == IID_IDispatch);
        EXPECT_EQ(outer.m_queries, 2);

        tool.Reset();
        EXPECT_EQ(outer.m_refs, 1u);
    }
}

// Through the registration: what two CoCreateInstance calls of one process get.
TEST(ClassObjectsThroughCom, SingletonsAreSharedAndOrdinaryObjectsAreNot)
{
    for (const ClassCase& c : ClassCases())
    {
        SCOPED_TRACE(Describe(c));
        const CLSID clsid = GuidFromText(c.clsid);
        com_ptr<IUnknown> first;
        com_ptr<IUnknown> second;
        ASSERT_EQ(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, first.PutVoid()), S_OK);
        ASSERT_EQ(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, second.PutVoid()), S_OK);
        if (c.factory == FactoryKind::Singleton)
            EXPECT_EQ(first.Get(), second.Get());
        else
            EXPECT_NE(first.Get(), second.Get());
    }
}

struct ModuleCopyHolder
{
    qstest::PrivateModuleCopy m_copy;
};

// A copy of the module of its own, so its lock count starts at 0 whatever this process has
// created before. The copy is made before it is loaded and removed after it is freed.
class FreshModule : protected ModuleCopyHolder, public ExportedEntryPoints
{
protected:
    FreshModule() : ExportedEntryPoints(m_copy.Path()) {}

    HRESULT CanUnloadNow() { return m_dll.DllCanUnloadNow(); }
};

TEST_F(FreshModule, CanUnloadOnlyWhileNoObjectClassObjectOrServerLockIsHeld)
{
    for (const ClassCase& c : CasesOf(FactoryKind::Ordinary))
    {
        SCOPED_TRACE(Describe(c));
        ASSERT_EQ(CanUnloadNow(), S_OK);

        com_ptr<IClassFactory> factory = Factory(c);
        ASSERT_TRUE(factory);
        EXPECT_EQ(CanUnloadNow(), S_FALSE) << "a client holds the class object";

        com_ptr<IUnknown> object;
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, object.PutVoid()), S_OK);
        factory.Reset();
        EXPECT_EQ(CanUnloadNow(), S_FALSE) << "an object is alive";
        object.Reset();
        EXPECT_EQ(CanUnloadNow(), S_OK);

        factory = Factory(c);
        ASSERT_TRUE(factory);
        EXPECT_EQ(factory->LockServer(TRUE), S_OK);
        factory.Reset();
        EXPECT_EQ(CanUnloadNow(), S_FALSE) << "the server is locked";

        factory = Factory(c);
        ASSERT_TRUE(factory);
        EXPECT_EQ(factory->LockServer(FALSE), S_OK);
        factory.Reset();
        EXPECT_EQ(CanUnloadNow(), S_OK);
    }
}

// A singleton lives with its class object, with its settings and run state, so once made it
// keeps the module loaded even when no client holds it.
TEST(FreshModuleSingleton, SingletonKeepsTheModuleLoaded)
{
    for (const ClassCase& c : CasesOf(FactoryKind::Singleton))
    {
        SCOPED_TRACE(Describe(c));
        qstest::PrivateModuleCopy copy;
        qstest::ModuleDll dll(copy.Path());
        ASSERT_TRUE(dll.Loaded());
        ASSERT_EQ(dll.DllCanUnloadNow(), S_OK);
        {
            com_ptr<IClassFactory> factory;
            ASSERT_EQ(dll.DllGetClassObject(GuidFromText(c.clsid), IID_IClassFactory, factory.PutVoid()), S_OK);
            com_ptr<IUnknown> object;
            ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, object.PutVoid()), S_OK);
        }
        EXPECT_EQ(dll.DllCanUnloadNow(), S_FALSE);
    }
}

} // namespace
