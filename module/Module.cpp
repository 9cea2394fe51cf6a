#include "module/Module.h"

#include "QSFramework/com/HResult.h"
#include "QSFramework/com/ModulePath.h"
#include "module/RegistrationScript.h"

namespace qs
{

constexpr wchar_t kAppId[] = L"{89601CD4-152F-43B8-8E33-2368E8E01C10}";

CZt2StateModule& Module() noexcept
{
    static CZt2StateModule module;
    return module;
}

CZt2StateModule::CZt2StateModule() noexcept { m_initFailed = ClassTable().size() != m_factories.size(); }

CZt2StateModule::~CZt2StateModule() = default;

HINSTANCE CZt2StateModule::Instance() noexcept { return CodeModule(); }

HRESULT CZt2StateModule::GetGITPtr(IGlobalInterfaceTable** git) noexcept
{
    if (!git)
        return E_POINTER;
    *git = nullptr;
    auto lock = m_gitLock.Lock();
    if (!m_git)
        RETURN_IF_FAILED(::CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER,
                                            IID_IGlobalInterfaceTable, m_git.PutVoid()));
    return m_git.CopyTo(git);
}

void CZt2StateModule::AddCommonRGSReplacements(CRegistrationScript& script) const
{
    script.AddReplacement(L"APPID", kAppId);
}

HRESULT CZt2StateModule::GetClassObject(REFCLSID clsid, REFIID riid, void** ppv) noexcept
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (m_initFailed)
        return E_UNEXPECTED;
    const auto classes = ClassTable();
    for (size_t index = 0; index < classes.size(); ++index)
    {
        if (*classes[index].identity->clsid != clsid)
            continue;
        com_ptr<IClassFactory> factory;
        RETURN_IF_FAILED(FactoryFor(index, factory.Put()));
        const HRESULT hr = factory->QueryInterface(riid, ppv);
        return (SUCCEEDED(hr) && !*ppv) ? CLASS_E_CLASSNOTAVAILABLE : hr;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT CZt2StateModule::FactoryFor(size_t index, IClassFactory** factory) noexcept
{
    auto lock = m_factoryLock.Lock();
    if (!m_factories[index])
    {
        const ClassInfo& info = ClassTable()[index];
        const auto make =
            info.factory == FactoryKind::Singleton ? &CSingletonClassFactory::Create : &CClassFactory::Create;
        RETURN_IF_FAILED(make(info.create, m_factories[index].Put()));
    }
    return m_factories[index].CopyTo(factory);
}

void CZt2StateModule::Term() noexcept
{
    // Only an idle module lets go of its class objects: a live singleton tool would wait for its
    // worker thread in its final release, which must never happen under the loader lock.
    if (GetLockCount() != 0)
        return;
    for (auto& factory : m_factories)
        factory.Reset();
    m_git.Reset();
}

} // namespace qs
