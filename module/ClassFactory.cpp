#include "module/ClassFactory.h"

#include <new>

#include "QSFramework/com/ComObject.h"
#include "QSFramework/com/HResult.h"

namespace qs
{

STDMETHODIMP CClassFactoryBase::QueryInterface(REFIID riid, void** ppv) noexcept
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IClassFactory)
        return E_NOINTERFACE;
    *ppv = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
}

// The module keeps one reference to each class object it made. Any further reference is a
// client's, and while a client holds a class object the module must stay loaded, as it does for
// an object: the first client reference locks the module and the last one unlocks it.
STDMETHODIMP_(ULONG) CClassFactoryBase::AddRef() noexcept
{
    const ULONG count = ::InterlockedIncrement(&m_refCount);
    if (count == 2)
        LockModule();
    return count;
}

STDMETHODIMP_(ULONG) CClassFactoryBase::Release() noexcept
{
    const ULONG count = ::InterlockedDecrement(&m_refCount);
    if (count == 1)
        UnlockModule();
    else if (count == 0)
        delete this;
    return count;
}

STDMETHODIMP CClassFactoryBase::LockServer(BOOL lock) noexcept
{
    if (lock)
        LockModule();
    else
        UnlockModule();
    return S_OK;
}

template <typename Factory>
static HRESULT MakeFactory(CreatorFn creator, IClassFactory** factory) noexcept
{
    *factory = nullptr;
    // The factories are not COM-created, so they are made here rather than through ComObject.
    Factory* made = new (std::nothrow) Factory(creator);
    RETURN_IF_NULL_ALLOC(made);
    *factory = made;
    return S_OK;
}

HRESULT CClassFactory::Create(CreatorFn creator, IClassFactory** factory) noexcept
{
    return MakeFactory<CClassFactory>(creator, factory);
}

STDMETHODIMP CClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) noexcept
{
    return m_creator(outer, riid, ppv);
}

HRESULT CSingletonClassFactory::Create(CreatorFn creator, IClassFactory** factory) noexcept
{
    return MakeFactory<CSingletonClassFactory>(creator, factory);
}

STDMETHODIMP CSingletonClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) noexcept
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    {
        auto lock = m_lock.Lock();
        if (!m_created)
        {
            m_createResult = m_creator(nullptr, IID_IUnknown, m_instance.PutVoid());
            m_created = true;
        }
    }
    RETURN_IF_FAILED(m_createResult);
    return m_instance->QueryInterface(riid, ppv);
}

} // namespace qs
