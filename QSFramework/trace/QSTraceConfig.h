#pragma once
// The trace log's settings and how they are read from the registry.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "QSFramework/registry/SettingsKeys.h"

namespace qs
{

// Number of 32-bit words of the trace vector (32768 bytes).
constexpr size_t kTraceVectorWords = 8192;

struct TraceConfig
{
    DWORD level = 0;          // "TraceLevel": records up to this level are written
    DWORD entryExit = 0;      // "TraceEntryExit": 1 writes the entry and exit records
    DWORD maxFileSizeMB = 10; // "TraceMaxFileSizeMB": roll-over size, never below 5 MiB
    std::wstring folder;      // "TraceFilePath": empty means the default folder
    std::wstring traceString; // "TraceString": kept, consulted by nothing
    std::wstring moduleList;  // "TraceModuleList": source-module filter
    std::vector<std::uint32_t> traceVector = std::vector<std::uint32_t>(kTraceVectorWords, 0); // "TraceVector"
    bool functionNames = false; // "TraceFunctionName" > 0: every record shows its function
};

// Reads the trace values of root\subKey over the defaults. A value of the wrong type (or a
// TraceVector larger than 32768 bytes) is ignored and its default stays; a missing key leaves
// every default.
TraceConfig LoadTraceConfig(HKEY root, const wchar_t* subKey);

// The machine's trace configuration: HKLM Software\Morvane\QSCore\14.0.
inline TraceConfig LoadTraceConfig() { return LoadTraceConfig(HKEY_LOCAL_MACHINE, kCoreSettingsKey); }

// The common application-data folder followed by "\Morvane\Vantrel\14.0"; empty when the
// common folder cannot be found.
std::wstring DefaultTraceFolder();

} // namespace qs
