#pragma once
// When each tool's last recorded run ended: one REG_BINARY value per tool holding an automation
// DATE, under the product's settings key.
#include <windows.h>

#include "QSFramework/registry/SettingsKeys.h"

namespace qs
{

// Records the current UTC time. The key must exist already; failures are ignored.
void WriteLastRun(const wchar_t* valueName) noexcept;

// 0.0 and S_OK when the value was never written; 0x8007000D when it is not REG_BINARY.
HRESULT ReadLastRun(const wchar_t* valueName, DATE* lastRun) noexcept;

// The current UTC time as an automation date.
DATE CurrentUtcDate() noexcept;

} // namespace qs
