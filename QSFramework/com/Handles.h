#pragma once
// Owners of Win32 and OLE resources. Each kind is one line: its type, how it is closed and what
// "empty" looks like.
#include <windows.h>
#include <oleauto.h>

#include <utility>

namespace qs
{

template <typename T, auto Close, T (*Invalid)() noexcept>
class UniqueResource
{
public:
    UniqueResource() noexcept = default;
    explicit UniqueResource(T value) noexcept : m_value(value) {}
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    UniqueResource(UniqueResource&& other) noexcept : m_value(other.Release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    ~UniqueResource() { Reset(); }

    T Get() const noexcept { return m_value; }
    bool IsValid() const noexcept { return m_value != Invalid(); }
    explicit operator bool() const noexcept { return IsValid(); }

    // Closes what is held and returns the address to receive a new value.
    T* Put() noexcept
    {
        Reset();
        return &m_value;
    }
    T Release() noexcept { return std::exchange(m_value, Invalid()); }
    void Reset(T value = Invalid()) noexcept
    {
        T old = std::exchange(m_value, value);
        if (old != Invalid())
            Close(old);
    }

private:
    T m_value = Invalid();
};

inline HANDLE NullHandleValue() noexcept { return nullptr; }
inline HANDLE InvalidHandleValue() noexcept { return INVALID_HANDLE_VALUE; }
inline HKEY NullKeyValue() noexcept { return nullptr; }
inline BSTR NullBstrValue() noexcept { return nullptr; }
inline SAFEARRAY* NullSafeArrayValue() noexcept { return nullptr; }
inline HMODULE NullModuleValue() noexcept { return nullptr; }
inline void* NullLocalValue() noexcept { return nullptr; }
inline void CloseRegKey(HKEY key) noexcept { ::RegCloseKey(key); }
inline void FreeLocal(void* p) noexcept { ::LocalFree(p); }

// Threads, events, mutexes: null when empty.
using UniqueHandle = UniqueResource<HANDLE, &::CloseHandle, &NullHandleValue>;
// Files, mailslots, volumes: INVALID_HANDLE_VALUE when empty.
using UniqueFile = UniqueResource<HANDLE, &::CloseHandle, &InvalidHandleValue>;
using UniqueFind = UniqueResource<HANDLE, &::FindClose, &InvalidHandleValue>;
using UniqueRegKey = UniqueResource<HKEY, &CloseRegKey, &NullKeyValue>;
using UniqueBstr = UniqueResource<BSTR, &::SysFreeString, &NullBstrValue>;
using UniqueSafeArray = UniqueResource<SAFEARRAY*, &::SafeArrayDestroy, &NullSafeArrayValue>;
using UniqueLibrary = UniqueResource<HMODULE, &::FreeLibrary, &NullModuleValue>;
using UniqueLocal = UniqueResource<void*, &FreeLocal, &NullLocalValue>;

// A VARIANT that is cleared when it goes out of scope.
class UniqueVariant
{
public:
    UniqueVariant() noexcept { ::VariantInit(&m_value); }
    UniqueVariant(const UniqueVariant&) = delete;
    UniqueVariant& operator=(const UniqueVariant&) = delete;
    ~UniqueVariant() { ::VariantClear(&m_value); }

    VARIANT* Get() noexcept { return &m_value; }
    const VARIANT* Get() const noexcept { return &m_value; }
    VARIANT* Put() noexcept
    {
        ::VariantClear(&m_value);
        return &m_value;
    }
    // Hands the value over to target, whose old value is cleared; this one is left empty.
    void MoveTo(VARIANT* target) noexcept
    {
        ::VariantClear(target);
        *target = m_value;
        ::VariantInit(&m_value);
    }

private:
    VARIANT m_value;
};

// Enters a critical section for the lifetime of the guard.
class CriticalSectionGuard
{
public:
    explicit CriticalSectionGuard(CRITICAL_SECTION& section) noexcept : m_section(section)
    {
        ::EnterCriticalSection(&m_section);
    }
    CriticalSectionGuard(const CriticalSectionGuard&) = delete;
    CriticalSectionGuard& operator=(const CriticalSectionGuard&) = delete;
    ~CriticalSectionGuard() { ::LeaveCriticalSection(&m_section); }

private:
    CRITICAL_SECTION& m_section;
};

// A critical section owned by the object that holds it.
class CriticalSection
{
public:
    explicit CriticalSection(DWORD spinCount = 0) noexcept
    {
        ::InitializeCriticalSectionAndSpinCount(&m_section, spinCount);
    }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    ~CriticalSection() { ::DeleteCriticalSection(&m_section); }

    [[nodiscard]] CriticalSectionGuard Lock() noexcept { return CriticalSectionGuard(m_section); }
    CRITICAL_SECTION& Native() noexcept { return m_section; }

private:
    CRITICAL_SECTION m_section;
};

} // namespace qs
