#pragma once
// IDispatch::Invoke of the module's dual interfaces through their type information, as the COM
// object base calls it. A script passes its variables as VARIANTs by reference; where the member
// takes a typed [out] or [in, out] pointer, the member gets a value of the declared type and the
// value is written back into the caller's VARIANT (the plan is made by ByRefArguments.h). Every
// other call goes to DispInvoke unchanged, so a C++ client passing VT_BYREF | VT_BSTR sees no
// difference.
#include <windows.h>
#include <oaidl.h>

namespace qs
{

// instance: the interface pointer that info describes.
HRESULT InvokeThroughTypeInfo(void* instance, ITypeInfo* info, DISPID id, WORD flags, DISPPARAMS* params,
                              VARIANT* result, EXCEPINFO* excepInfo, UINT* argError) noexcept;

} // namespace qs
