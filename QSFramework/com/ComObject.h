#pragma once
// The COM plumbing every QSState class shares: reference counting, the module lock, a
// QueryInterface table, IDispatch through the type library, ISupportErrorInfo, IObjectSafety and
// aggregation. A class states its interfaces and implements its members.
#include <windows.h>
#include <objsafe.h>
#include <oleauto.h>

#include "QSFramework/com/ComPtr.h"
#include "QSFramework/com/DispatchInvoke.h"
#include "QSFramework/com/HResult.h"
#include "QSFramework/com/MemberCall.h"
#include "QSFramework/com/ModuleLock.h"
#include "QSFramework/com/TypeInfoCache.h"

namespace qs
{

// Options both supported and starting at 0 for every class.
constexpr DWORD kSafetySupported = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;

// Derived: the class. Itf: its default dual interface (the most derived one). Derived also states
//   static constexpr const IID* kDispatchInterfaces[] = { &__uuidof(Itf), &__uuidof(BaseItf)... };
// every IID answered with the default interface besides IUnknown and IDispatch.
template <typename Derived, typename Itf>
class ComObject : public Itf, public ISupportErrorInfo, public IObjectSafety
{
public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    // Makes an object, hands out riid and drops the creation reference. An outer unknown is
    // accepted only with a request for IUnknown, and the object is then aggregated.
    static HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) noexcept
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer && riid != IID_IUnknown)
            return CLASS_E_NOAGGREGATION;
        // A constructor that cannot get its resources throws; nothing escapes this function.
        return GuardedCall([&]() -> HRESULT {
            auto* object = new Derived();
            object->m_outer = outer;
            com_ptr<IUnknown> inner = com_ptr<IUnknown>::Attach(&object->m_inner);
            RETURN_IF_FAILED(object->FinalConstruct());
            return inner->QueryInterface(riid, ppv);
        });
    }

    // IUnknown: delegates to the outer object when aggregated.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) noexcept override
    {
        return m_outer ? m_outer->QueryInterface(riid, ppv) : InternalQueryInterface(riid, ppv);
    }
    STDMETHODIMP_(ULONG) AddRef() noexcept override { return m_outer ? m_outer->AddRef() : InternalAddRef(); }
    STDMETHODIMP_(ULONG) Release() noexcept override { return m_outer ? m_outer->Release() : InternalRelease(); }

    // IDispatch, through the type information of Itf; a script's variables passed by reference reach
    // typed [out] and [in, out] parameters (DispatchInvoke.h).
    STDMETHODIMP GetTypeInfoCount(UINT* count) noexcept override
    {
        if (!count)
            return E_POINTER;
        *count = 1;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) noexcept override
    {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        if (index != 0)
            return DISP_E_BADINDEX;
        return TypeInfoFor(__uuidof(Itf), info);
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) noexcept override
    {
        com_ptr<ITypeInfo> info;
        RETURN_IF_FAILED(TypeInfoFor(__uuidof(Itf), info.Put()));
        return ::DispGetIDsOfNames(info.Get(), names, count, ids);
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                        UINT* argError) noexcept override
    {
        ClearThreadErrorInfo();
        com_ptr<ITypeInfo> info;
        RETURN_IF_FAILED(TypeInfoFor(__uuidof(Itf), info.Put()));
        return InvokeThroughTypeInfo(static_cast<Itf*>(this), info.Get(), id, flags, params, result, excepInfo,
                                     argError);
    }

    // ISupportErrorInfo: only the class's own interface reports error information.
    STDMETHODIMP InterfaceSupportsErrorInfo(REFIID riid) noexcept override
    {
        return riid == __uuidof(Itf) ? S_OK : S_FALSE;
    }

    // IObjectSafety
    STDMETHODIMP GetInterfaceSafetyOptions(REFIID riid, DWORD* supported, DWORD* enabled) noexcept override
    {
        if (!supported || !enabled)
            return E_POINTER;
        *supported = 0;
        *enabled = 0;
        com_ptr<IUnknown> probe;
        RETURN_IF_FAILED(InternalQueryInterface(riid, probe.PutVoid()));
        *supported = kSafetySupported;
        *enabled = m_safetyOptions;
        return S_OK;
    }
    STDMETHODIMP SetInterfaceSafetyOptions(REFIID riid, DWORD mask, DWORD enabled) noexcept override
    {
        com_ptr<IUnknown> probe;
        if (FAILED(InternalQueryInterface(riid, probe.PutVoid())))
            return E_NOINTERFACE;
        if (mask & ~kSafetySupported)
            return E_FAIL;
        m_safetyOptions = (m_safetyOptions & ~mask) | (enabled & mask);
        return S_OK;
    }

protected:
    ComObject() noexcept { LockModule(); }
    virtual ~ComObject() { UnlockModule(); }

    // Runs once the object has its creation reference; a failure destroys it.
    HRESULT FinalConstruct() noexcept { return S_OK; }

private:
    // The non-delegating unknown an aggregating outer object holds.
    struct InnerUnknown final : IUnknown
    {
        explicit InnerUnknown(ComObject& self) noexcept : m_self(self) {}
        ComObject& Self() noexcept { return m_self; }
        STDMETHODIMP QueryInterface(REFIID riid, void** ppv) noexcept override
        {
            return Self().InternalQueryInterface(riid, ppv);
        }
        STDMETHODIMP_(ULONG) AddRef() noexcept override { return Self().InternalAddRef(); }
        STDMETHODIMP_(ULONG) Release() noexcept override { return Self().InternalRelease(); }

    private:
        ComObject& m_self;
    };

    HRESULT InternalQueryInterface(REFIID riid, void** ppv) noexcept
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid == IID_IUnknown)
            *ppv = m_outer ? static_cast<IUnknown*>(&m_inner) : static_cast<IUnknown*>(static_cast<Itf*>(this));
        else if (riid == IID_IDispatch || AnswersWithDefault(riid))
            *ppv = static_cast<Itf*>(this);
        else if (riid == IID_ISupportErrorInfo)
            *ppv = static_cast<ISupportErrorInfo*>(this);
        else if (riid == IID_IObjectSafety)
            *ppv = static_cast<IObjectSafety*>(this);
        else
            return E_NOINTERFACE;
        static_cast<IUnknown*>(*ppv)->AddRef();
        return S_OK;
    }

    static bool AnswersWithDefault(REFIID riid) noexcept
    {
        for (const IID* iid : Derived::kDispatchInterfaces)
            if (riid == *iid)
                return true;
        return false;
    }

    ULONG InternalAddRef() noexcept { return ::InterlockedIncrement(&m_refCount); }
    ULONG InternalRelease() noexcept
    {
        const ULONG count = ::InterlockedDecrement(&m_refCount);
        if (count == 0)
            delete static_cast<Derived*>(this);
        return count;
    }

    volatile LONG m_refCount = 1;
    IUnknown* m_outer = nullptr;
    InnerUnknown m_inner{*this};
    DWORD m_safetyOptions = 0;
};

} // namespace qs
