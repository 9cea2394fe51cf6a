#pragma once
// The module object: lock count, Global Interface Table and the class factories of the eight classes.
#include <windows.h>
#include <objidl.h>

#include "QSFramework/com/ComPtr.h"
#include "QSFramework/com/Handles.h"
#include "QSFramework/com/ModuleLock.h"
#include "module/ClassTable.h"

#include <array>

namespace qs
{

class CModuleBase
{
public:
    virtual ~CModuleBase() = default;
    // The one count the framework's objects and class objects keep.
    virtual LONG Lock() noexcept { return LockModule(); }
    virtual LONG Unlock() noexcept { return UnlockModule(); }
    virtual LONG GetLockCount() const noexcept { return ModuleLockCount(); }
};

class CRegistrationScript;

class CDllModuleBase : public CModuleBase
{
public:
    virtual HRESULT GetGITPtr(IGlobalInterfaceTable** git) noexcept = 0;
    virtual void AddCommonRGSReplacements(CRegistrationScript& script) const = 0;

    HRESULT DllCanUnloadNow() noexcept { return GetLockCount() == 0 ? S_OK : S_FALSE; }
};

class CZt2StateModule final : public CDllModuleBase
{
public:
    CZt2StateModule() noexcept;
    ~CZt2StateModule() override;

    HRESULT GetGITPtr(IGlobalInterfaceTable** git) noexcept override;
    void AddCommonRGSReplacements(CRegistrationScript& script) const override;

    HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** ppv) noexcept;
    HRESULT RegisterServer() noexcept;
    HRESULT UnregisterServer() noexcept;

    // The module file that holds this code: QSState.dll, or a program linked with it.
    static HINSTANCE Instance() noexcept;
    bool InitializationFailed() const noexcept { return m_initFailed; }

    // Releases the class factories (and with them the singletons) when the module is unloaded.
    void Term() noexcept;

private:
    HRESULT FactoryFor(size_t index, IClassFactory** factory) noexcept;

    bool m_initFailed = false;
    CriticalSection m_factoryLock;
    CriticalSection m_gitLock;
    com_ptr<IGlobalInterfaceTable> m_git;
    // The object map: one class factory per class of the class table, made on first request and
    // kept until the module unloads.
    std::array<com_ptr<IClassFactory>, std::size(kModuleClasses)> m_factories;
};

// The one module object of the process.
CZt2StateModule& Module() noexcept;

} // namespace qs
