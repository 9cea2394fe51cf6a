#pragma once
// Owns one reference to a COM interface.
#include <unknwn.h>

#include <utility>

namespace qs
{

template <typename T>
class com_ptr
{
public:
    com_ptr() noexcept = default;
    com_ptr(std::nullptr_t) noexcept {}
    // Takes a new reference to p.
    explicit com_ptr(T* p) noexcept : m_p(p) { AddRefIfSet(); }
    com_ptr(const com_ptr& other) noexcept : m_p(other.m_p) { AddRefIfSet(); }
    com_ptr(com_ptr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    com_ptr& operator=(const com_ptr& other) noexcept
    {
        com_ptr(other).Swap(*this);
        return *this;
    }
    com_ptr& operator=(com_ptr&& other) noexcept
    {
        com_ptr(std::move(other)).Swap(*this);
        return *this;
    }
    ~com_ptr() { Reset(); }

    // Takes over a reference the caller already owns.
    static com_ptr Attach(T* p) noexcept
    {
        com_ptr result;
        result.m_p = p;
        return result;
    }

    T* Get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }

    // Releases what is held and returns the address that receives a new reference.
    T** Put() noexcept
    {
        Reset();
        return &m_p;
    }
    void** PutVoid() noexcept { return reinterpret_cast<void**>(Put()); }

    T* Detach() noexcept { return std::exchange(m_p, nullptr); }
    void Reset() noexcept
    {
        if (T* old = std::exchange(m_p, nullptr))
            old->Release();
    }
    void Swap(com_ptr& other) noexcept { std::swap(m_p, other.m_p); }

    // Hands a new reference to the caller.
    HRESULT CopyTo(T** out) const noexcept
    {
        if (!out)
            return E_POINTER;
        *out = m_p;
        AddRefIfSet();
        return S_OK;
    }

    template <typename U>
    HRESULT As(com_ptr<U>& out) const noexcept
    {
        return m_p ? m_p->QueryInterface(__uuidof(U), out.PutVoid()) : E_POINTER;
    }

private:
    void AddRefIfSet() const noexcept
    {
        if (m_p)
            m_p->AddRef();
    }

    T* m_p = nullptr;
};

} // namespace qs
