#include "QSFramework/com/TypeInfoCache.h"

#include <map>

#include "QSFramework/com/ComPtr.h"
#include "QSFramework/com/HResult.h"
#include "QSFramework/com/Handles.h"
#include "QSFramework/com/ModulePath.h"
#include "QSState_h.h"

namespace qs
{
namespace
{

struct IidLess
{
    bool operator()(const IID& a, const IID& b) const noexcept { return memcmp(&a, &b, sizeof(IID)) < 0; }
};

CriticalSection g_typeInfoLock;
com_ptr<ITypeLib> g_typeLib;
std::map<IID, com_ptr<ITypeInfo>, IidLess> g_typeInfos;

} // namespace

HRESULT LoadModuleTypeLib(ITypeLib** library) noexcept
{
    if (SUCCEEDED(::LoadRegTypeLib(LIBID_QSStateLib, 1, 0, LOCALE_NEUTRAL, library)))
        return S_OK;
    std::wstring path;
    RETURN_IF_FAILED(ModuleFilePath(CodeModule(), path));
    return ::LoadTypeLibEx(path.c_str(), REGKIND_NONE, library);
}

HRESULT TypeInfoFor(REFIID iid, ITypeInfo** info) noexcept
{
    return GuardedCall([&]() -> HRESULT {
        auto lock = g_typeInfoLock.Lock();
        if (auto found = g_typeInfos.find(iid); found != g_typeInfos.end())
            return found->second.CopyTo(info);
        if (!g_typeLib)
            RETURN_IF_FAILED(LoadModuleTypeLib(g_typeLib.Put()));
        com_ptr<ITypeInfo> loaded;
        RETURN_IF_FAILED(g_typeLib->GetTypeInfoOfGuid(iid, loaded.Put()));
        g_typeInfos.emplace(iid, loaded);
        return loaded.CopyTo(info);
    });
}

} // namespace qs
