#pragma once
// Type information of the module's dual interfaces, loaded from the QSStateLib type library once.
#include <windows.h>
#include <oaidl.h>

namespace qs
{

// The type information of one interface of QSStateLib, AddRef'ed for the caller.
HRESULT TypeInfoFor(REFIID iid, ITypeInfo** info) noexcept;

// The type library itself: the registered one, else the one inside the module file.
HRESULT LoadModuleTypeLib(ITypeLib** library) noexcept;

} // namespace qs
