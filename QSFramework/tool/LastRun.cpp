#include "QSFramework/tool/LastRun.h"

#include <oleauto.h>

#include <cstring>
#include <vector>

#include "QSFramework/com/HResult.h"
#include "QSFramework/registry/Registry.h"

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
    // The key is opened, never created, and only to set values.
    UniqueRegKey key;
    if (FAILED(OpenRegistryKey(HKEY_LOCAL_MACHINE, kProductSettingsKey, KEY_SET_VALUE, key)))
        return;
    const DATE now = CurrentUtcDate();
    WriteBinaryValue(key.Get(), valueName, &now, sizeof(now));
}

HRESULT ReadLastRun(const wchar_t* valueName, DATE* lastRun) noexcept
{
    if (!lastRun)
        return E_POINTER;
    *lastRun = 0.0;
    UniqueRegKey key;
    RETURN_IF_FAILED(OpenRegistryKey(HKEY_LOCAL_MACHINE, kProductSettingsKey, KEY_QUERY_VALUE, key));
    std::vector<BYTE> bytes;
    const HRESULT hr = ReadBinaryValue(key.Get(), valueName, sizeof(*lastRun), bytes);
    if (hr == HResultFromWin32(ERROR_FILE_NOT_FOUND))
        return S_OK;
    RETURN_IF_FAILED(hr);
    // A shorter value fills the date's first bytes.
    std::memcpy(lastRun, bytes.data(), bytes.size());
    return S_OK;
}

} // namespace qs
