#pragma once
// Turning Win32 results into HRESULTs, and early returns that keep the happy path straight.
#include <windows.h>

#include <new>

namespace qs
{

inline HRESULT HResultFromWin32(DWORD error) noexcept { return HRESULT_FROM_WIN32(error); }

// The calling thread's last error as an HRESULT; E_FAIL when a failing call left no error.
inline HRESULT HResultFromLastError() noexcept
{
    const DWORD error = ::GetLastError();
    return error == ERROR_SUCCESS ? E_FAIL : HResultFromWin32(error);
}

// S_OK, or the last error of the call that returned FALSE.
inline HRESULT HResultFromBool(BOOL succeeded) noexcept { return succeeded ? S_OK : HResultFromLastError(); }

// Runs the body of an interface method: no exception leaves it.
template <typename Body>
HRESULT GuardedCall(Body&& body) noexcept
{
    try
    {
        return body();
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    catch (...)
    {
        return E_UNEXPECTED;
    }
}

} // namespace qs

#define RETURN_IF_FAILED(expr)                                                                                         \
    do                                                                                                                 \
    {                                                                                                                  \
        const HRESULT qsHr_ = (expr);                                                                                  \
        if (FAILED(qsHr_))                                                                                             \
            return qsHr_;                                                                                              \
    } while (0)

#define RETURN_HR_IF(hr, condition)                                                                                    \
    do                                                                                                                 \
    {                                                                                                                  \
        if (condition)                                                                                                 \
            return (hr);                                                                                               \
    } while (0)

#define RETURN_IF_NULL_ALLOC(ptr) RETURN_HR_IF(E_OUTOFMEMORY, (ptr) == nullptr)

#define RETURN_IF_WIN32_BOOL_FALSE(expr)                                                                               \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(expr))                                                                                                   \
            return ::qs::HResultFromLastError();                                                                       \
    } while (0)

#define RETURN_IF_WIN32_ERROR(expr)                                                                                    \
    do                                                                                                                 \
    {                                                                                                                  \
        const DWORD qsError_ = static_cast<DWORD>(expr);                                                               \
        if (qsError_ != ERROR_SUCCESS)                                                                                 \
            return ::qs::HResultFromWin32(qsError_);                                                                   \
    } while (0)

#define RETURN_LAST_ERROR_IF(condition)                                                                                \
    do                                                                                                                 \
    {                                                                                                                  \
        if (condition)                                                                                                 \
            return ::qs::HResultFromLastError();                                                                       \
    } while (0)
