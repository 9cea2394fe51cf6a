#include "QSFramework/com/ModuleLock.h"

namespace qs
{
namespace
{

volatile LONG g_lockCount = 0;

} // namespace

LONG LockModule() noexcept { return ::InterlockedIncrement(&g_lockCount); }

LONG UnlockModule() noexcept { return ::InterlockedDecrement(&g_lockCount); }

LONG ModuleLockCount() noexcept { return ::InterlockedCompareExchange(&g_lockCount, 0, 0); }

} // namespace qs
