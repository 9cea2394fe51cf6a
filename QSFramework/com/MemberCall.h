#pragma once
// What an interface member returns. The caller of a member that fails may read the thread's error
// information (a script host does, through the EXCEPINFO DispInvoke fills from it). Our members
// set no error objects of their own, so after a failure the thread holds none: never the message
// another call left behind.
#include <windows.h>
#include <oleauto.h>

#include <utility>

#include "QSFramework/com/HResult.h"

namespace qs
{

inline void ClearThreadErrorInfo() noexcept { ::SetErrorInfo(0, nullptr); }

// The HRESULT a member returns, its error information cleared when it is a failure.
inline HRESULT MemberResult(HRESULT hr) noexcept
{
    if (FAILED(hr))
        ClearThreadErrorInfo();
    return hr;
}

// Runs a member's body: an exception becomes an HRESULT, and a failure leaves no error object.
template <typename Body>
HRESULT MemberCall(Body&& body) noexcept
{
    return MemberResult(GuardedCall(std::forward<Body>(body)));
}

// The answer of a member a class does not offer.
inline HRESULT NotImplemented() noexcept { return MemberResult(E_NOTIMPL); }

} // namespace qs
