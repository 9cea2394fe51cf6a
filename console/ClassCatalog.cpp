#include "console/ClassCatalog.h"

#include <oleauto.h>

#include "QSFramework/com/HResult.h"
#include "QSFramework/registry/Registry.h"
#include "QSFramework/text/GuidText.h"
#include "console/ComClient.h"

namespace qsctl
{
namespace
{

// A string value of key, expanded when it is REG_EXPAND_SZ; empty when it is missing or not a
// string.
std::wstring ReadString(HKEY key, const wchar_t* name)
{
    std::wstring value;
    qs::ReadStringValue(key, name, value);
    return value;
}

HRESULT ReadDefaultInterfaceName(IDispatch& object, std::wstring& name)
{
    qs::com_ptr<ITypeInfo> info;
    RETURN_IF_FAILED(object.GetTypeInfo(0, LOCALE_USER_DEFAULT, info.Put()));
    qs::UniqueBstr text;
    RETURN_IF_FAILED(info->GetDocumentation(MEMBERID_NIL, text.Put(), nullptr, nullptr, nullptr));
    name.assign(text.Get() ? text.Get() : L"", text.Get() ? ::SysStringLen(text.Get()) : 0);
    return S_OK;
}

} // namespace

ClassRegistration ReadClassRegistration(const CLSID& clsid)
{
    ClassRegistration registration;
    const std::wstring path = L"CLSID\\" + qs::GuidText(clsid) + L"\\InprocServer32";
    qs::UniqueRegKey key;
    registration.hr = qs::OpenRegistryKey(HKEY_CLASSES_ROOT, path.c_str(), KEY_READ, key);
    if (FAILED(registration.hr))
        return registration;
    registration.modulePath = ReadString(key.Get(), nullptr);
    registration.threadingModel = ReadString(key.Get(), L"ThreadingModel");
    return registration;
}

ClassProbe ProbeClass(const qs::ModuleClass& moduleClass)
{
    ClassProbe probe;
    CLSID fromProgId{};
    probe.progIdHr = ::CLSIDFromProgID(moduleClass.progId, &fromProgId);
    probe.progIdMatches = SUCCEEDED(probe.progIdHr) && ::IsEqualCLSID(fromProgId, *moduleClass.clsid);
    probe.registration = ReadClassRegistration(*moduleClass.clsid);
    qs::com_ptr<IDispatch> object;
    probe.createHr = CreateQsObject(*moduleClass.clsid, object);
    if (SUCCEEDED(probe.createHr))
        probe.typeInfoHr = ReadDefaultInterfaceName(*object.Get(), probe.defaultInterface);
    return probe;
}

} // namespace qsctl
