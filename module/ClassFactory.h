#pragma once
// The two kinds of class object: one that makes a fresh object per request, and one that makes a
// single object on first request and hands it to every client of the process.
#include <windows.h>
#include <unknwn.h>

#include "QSFramework/com/ComPtr.h"
#include "QSFramework/com/Handles.h"

namespace qs
{

using CreatorFn = HRESULT (*)(IUnknown* outer, REFIID riid, void** ppv);

class CClassFactoryBase : public IClassFactory
{
public:
    CClassFactoryBase(const CClassFactoryBase&) = delete;
    CClassFactoryBase& operator=(const CClassFactoryBase&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) noexcept override;
    STDMETHODIMP_(ULONG) AddRef() noexcept override;
    STDMETHODIMP_(ULONG) Release() noexcept override;
    STDMETHODIMP LockServer(BOOL lock) noexcept override;

protected:
    explicit CClassFactoryBase(CreatorFn creator) noexcept : m_creator(creator) {}
    virtual ~CClassFactoryBase() = default;

    const CreatorFn m_creator;

private:
    volatile LONG m_refCount = 1; // the module's own reference
};

class CClassFactory final : public CClassFactoryBase
{
public:
    explicit CClassFactory(CreatorFn creator) noexcept : CClassFactoryBase(creator) {}
    static HRESULT Create(CreatorFn creator, IClassFactory** factory) noexcept;
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) noexcept override;
};

class CSingletonClassFactory final : public CClassFactoryBase
{
public:
    explicit CSingletonClassFactory(CreatorFn creator) noexcept : CClassFactoryBase(creator) {}
    static HRESULT Create(CreatorFn creator, IClassFactory** factory) noexcept;
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) noexcept override;

private:
    // The single object lives, holding its module lock, as long as the factory.
    CriticalSection m_lock;
    bool m_created = false;
    HRESULT m_createResult = S_OK;
    com_ptr<IUnknown> m_instance;
};

} // namespace qs
