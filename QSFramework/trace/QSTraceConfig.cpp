#include "QSFramework/trace/QSTraceConfig.h"

#include <shlobj.h>

#include <cstring>

#include "QSFramework/registry/Registry.h"

namespace qs
{
namespace
{

constexpr DWORD kTraceVectorMaxBytes = kTraceVectorWords * sizeof(std::uint32_t);

void ReadVector(HKEY key, const wchar_t* name, std::vector<std::uint32_t>& target)
{
    std::vector<BYTE> data;
    if (FAILED(ReadBinaryValue(key, name, kTraceVectorMaxBytes, data)))
        return;
    target.assign(kTraceVectorWords, 0);
    std::memcpy(target.data(), data.data(), data.size());
}

} // namespace

TraceConfig LoadTraceConfig(HKEY root, const wchar_t* subKey)
{
    TraceConfig config;
    UniqueRegKey key;
    if (FAILED(OpenRegistryKey(root, subKey, KEY_READ, key)))
        return config;
    // A value that is missing or of the wrong type leaves its default.
    ReadDwordValue(key.Get(), L"TraceLevel", config.level);
    ReadDwordValue(key.Get(), L"TraceEntryExit", config.entryExit);
    ReadDwordValue(key.Get(), L"TraceMaxFileSizeMB", config.maxFileSizeMB);
    ReadStringValue(key.Get(), L"TraceFilePath", config.folder);
    ReadStringValue(key.Get(), L"TraceString", config.traceString);
    ReadStringValue(key.Get(), L"TraceModuleList", config.moduleList);
    ReadVector(key.Get(), L"TraceVector", config.traceVector);
    DWORD functionNames = 0;
    ReadDwordValue(key.Get(), L"TraceFunctionName", functionNames);
    config.functionNames = functionNames > 0;
    return config;
}

std::wstring DefaultTraceFolder()
{
    wchar_t common[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, common)))
        return {};
    return std::wstring(common) + L"\\Morvane\\Vantrel\\14.0";
}

} // namespace qs
