#include "QSFramework/tool/LastRun.h"

#include <oleauto.h>

#include "QSFramework/com/Handles.h"
#include "QSFramework/com/HResult.h"

namespace qs
{

DATE CurrentUtcDate() noexcept
{
    SYSTEMTIME now;
    ::GetSystemTime(&now);
    DATE date = 0.0;
    ::SystemTimeToVariantTime(&now, &date);
    return date;
}

void WriteLastRun(const wchar_t* valueName) noexcept
{
    UniqueRegKey key;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductSettingsKey, 0, KEY_SET_VALUE, key.Put()) != ERROR_SUCCESS)
        return;
    const DATE now = CurrentUtcDate();
    ::RegSetValueExW(key.Get(), valueName, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&now), sizeof(now));
}

HRESULT ReadLastRun(const wchar_t* valueName, DATE* lastRun) noexcept
{
    if (!lastRun)
        return E_POINTER;
    *lastRun = 0.0;
    UniqueRegKey key;
    RETURN_IF_WIN32_ERROR(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductSettingsKey, 0, KEY_QUERY_VALUE, key.Put()));
    DWORD type = 0;
    DWORD size = sizeof(*lastRun);
    const LSTATUS status =
        ::RegQueryValueExW(key.Get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(lastRun), &size);
    if (status == ERROR_FILE_NOT_FOUND)
        return S_OK;
    const bool present = status == ERROR_SUCCESS || status == ERROR_MORE_DATA;
    if (present && type != REG_BINARY)
    {
        *lastRun = 0.0;
        return HResultFromWin32(ERROR_INVALID_DATA);
    }
    return HResultFromWin32(status);
}

} // namespace qs
