#pragma once
// The suite's settings keys, all under HKEY_LOCAL_MACHINE. The suite's installer creates the first
// two (`qsctl setup` does here); the module reads them and never creates them.

namespace qs
{

// The tools' settings and each tool's last run ("ShredCleanLastRun", "TempDirs", ...).
constexpr wchar_t kProductSettingsKey[] = L"Software\\Morvane\\Vantrel\\14.0";

// The core's settings: the trace values, "Language", "IncludeTransId", "ConnectionString",
// "EnableDebug".
constexpr wchar_t kCoreSettingsKey[] = L"Software\\Morvane\\QSCore\\14.0";

// The console's "Language", read when the translations are loaded for the console.
constexpr wchar_t kConsoleSettingsKey[] = L"Software\\Morvane\\QSConsole\\14.0";

} // namespace qs
