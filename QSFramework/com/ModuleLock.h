#pragma once
// The count of live objects, class objects and server locks that keep the module loaded. Every
// object of the framework takes the lock while it lives; the module asks for the count when it is
// asked whether it can unload.
#include <windows.h>

namespace qs
{

LONG LockModule() noexcept;
LONG UnlockModule() noexcept;
LONG ModuleLockCount() noexcept;

} // namespace qs
