#include "QSFramework/trace/QSTraceConfig.h"

#include <shlobj.h>

#include <cstring>

#include "QSFramework/com/Handles.h"

namespace qs
{
namespace
{

constexpr DWORD kTraceVectorMaxBytes = kTraceVectorWords * sizeof(std::uint32_t);

// The raw data and type of one value; false when it is missing, unreadable or larger than maxBytes.
bool QueryValue(HKEY key, const wchar_t* name, DWORD maxBytes, DWORD& type, std::vector<BYTE>& data)
{
    DWORD size = 0;
    if (::RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || size > maxBytes)
        return false;
    data.assign(size, 0);
    if (::RegQueryValueExW(key, name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
        return false;
    data.resize(size);
    return true;
}

void ReadDword(HKEY key, const wchar_t* name, DWORD& target)
{
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    if (QueryValue(key, name, sizeof(DWORD), type, data) && type == REG_DWORD && data.size() == sizeof(DWORD))
        std::memcpy(&target, data.data(), sizeof(DWORD));
}

std::wstring ExpandEnvironment(const std::wstring& text)
{
    const DWORD chars = ::ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (chars == 0)
        return text;
    std::wstring expanded(chars, L'\0');
    const DWORD written = ::ExpandEnvironmentStringsW(text.c_str(), expanded.data(), chars);
    if (written == 0 || written > chars)
        return text;
    expanded.resize(written - 1);
    return expanded;
}

// REG_SZ, or REG_EXPAND_SZ with its environment variables expanded.
void ReadString(HKEY key, const wchar_t* name, std::wstring& target)
{
    constexpr DWORD maxBytes = 64 * 1024;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    if (!QueryValue(key, name, maxBytes, type, data) || (type != REG_SZ && type != REG_EXPAND_SZ))
        return;
    std::wstring text(data.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
    // Stored strings may or may not carry their terminating null.
    const size_t end = text.find(L'\0');
    if (end != std::wstring::npos)
        text.resize(end);
    target = type == REG_EXPAND_SZ ? ExpandEnvironment(text) : text;
}

void ReadVector(HKEY key, const wchar_t* name, std::vector<std::uint32_t>& target)
{
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    if (!QueryValue(key, name, kTraceVectorMaxBytes, type, data) || type != REG_BINARY)
        return;
    target.assign(kTraceVectorWords, 0);
    std::memcpy(target.data(), data.data(), data.size());
}

} // namespace

TraceConfig LoadTraceConfig(HKEY root, const wchar_t* subKey)
{
    TraceConfig config;
    UniqueRegKey key;
    if (::RegOpenKeyExW(root, subKey, 0, KEY_READ, key.Put()) != ERROR_SUCCESS)
        return config;
    ReadDword(key.Get(), L"TraceLevel", config.level);
    ReadDword(key.Get(), L"TraceEntryExit", config.entryExit);
    ReadDword(key.Get(), L"TraceMaxFileSizeMB", config.maxFileSizeMB);
    ReadString(key.Get(), L"TraceFilePath", config.folder);
    ReadString(key.Get(), L"TraceString", config.traceString);
    ReadString(key.Get(), L"TraceModuleList", config.moduleList);
    ReadVector(key.Get(), L"TraceVector", config.traceVector);
    DWORD functionNames = 0;
    ReadDword(key.Get(), L"TraceFunctionName", functionNames);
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
