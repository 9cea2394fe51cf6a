// What DllRegisterServer and DllUnregisterServer write and remove, always machine-wide.
#include <windows.h>
#include <oleauto.h>

#include <string>

#include "QSFramework/com/ComPtr.h"
#include "QSFramework/com/HResult.h"
#include "QSFramework/com/ModulePath.h"
#include "QSFramework/text/GuidText.h"
#include "QSState_h.h"
#include "module/Module.h"
#include "module/RegistrationScript.h"

namespace qs
{
namespace
{

constexpr RegistryEntry kAppIdEntries[] = {
    {L"AppID\\%APPID%", nullptr, L"QSState"},
    {L"AppID\\QSState.DLL", L"AppID", L"%APPID%"},
};
constexpr const wchar_t* kAppIdKeys[] = {L"AppID\\%APPID%", L"AppID\\QSState.DLL"};

constexpr RegistryEntry kClassEntries[] = {
    {L"QSState.%NAME%.1", nullptr, L"%NAME% Class"},
    {L"QSState.%NAME%.1\\CLSID", nullptr, L"%CLSID%"},
    {L"QSState.%NAME%", nullptr, L"%NAME% Class"},
    {L"QSState.%NAME%\\CLSID", nullptr, L"%CLSID%"},
    {L"QSState.%NAME%\\CurVer", nullptr, L"QSState.%NAME%.1"},
    {L"CLSID\\%CLSID%", nullptr, L"%NAME% Class"},
    {L"CLSID\\%CLSID%", L"AppID", L"%APPID%"},
    {L"CLSID\\%CLSID%\\ProgID", nullptr, L"QSState.%NAME%.1"},
    {L"CLSID\\%CLSID%\\VersionIndependentProgID", nullptr, L"QSState.%NAME%"},
    {L"CLSID\\%CLSID%\\Programmable", nullptr, nullptr},
    {L"CLSID\\%CLSID%\\InprocServer32", nullptr, L"%MODULE%"},
    {L"CLSID\\%CLSID%\\InprocServer32", L"ThreadingModel", L"Apartment"},
    {L"CLSID\\%CLSID%\\TypeLib", nullptr, L"%LIBID%"},
};
constexpr const wchar_t* kClassKeys[] = {L"QSState.%NAME%.1", L"QSState.%NAME%", L"CLSID\\%CLSID%"};

// Registration runs in the system's default locale, whatever the calling thread's is.
class ThreadLocaleScope
{
public:
    ThreadLocaleScope() noexcept : m_saved(::GetThreadLocale()) { ::SetThreadLocale(LOCALE_SYSTEM_DEFAULT); }
    ThreadLocaleScope(const ThreadLocaleScope&) = delete;
    ThreadLocaleScope& operator=(const ThreadLocaleScope&) = delete;
    ~ThreadLocaleScope() { ::SetThreadLocale(m_saved); }

private:
    LCID m_saved;
};

HRESULT MakeScript(CRegistrationScript& script)
{
    std::wstring path;
    RETURN_IF_FAILED(ModuleFilePath(CZt2StateModule::Instance(), path));
    script.AddReplacement(L"MODULE", path);
    script.AddReplacement(L"LIBID", GuidText(LIBID_QSStateLib));
    Module().AddCommonRGSReplacements(script);
    return S_OK;
}

void SetClass(CRegistrationScript& script, const ClassInfo& info)
{
    script.AddReplacement(L"NAME", info.identity->coclass);
    script.AddReplacement(L"CLSID", GuidText(*info.identity->clsid));
}

HRESULT RegisterTypeLibrary(const std::wstring& modulePath)
{
    com_ptr<ITypeLib> library;
    RETURN_IF_FAILED(::LoadTypeLibEx(modulePath.c_str(), REGKIND_NONE, library.Put()));
    std::wstring helpDir = modulePath.substr(0, modulePath.find_last_of(L'\\'));
    std::wstring fullPath = modulePath;
    return ::RegisterTypeLib(library.Get(), fullPath.data(), helpDir.data());
}

} // namespace

HRESULT CZt2StateModule::RegisterServer() noexcept
{
    return GuardedCall([&]() -> HRESULT {
        ThreadLocaleScope locale;
        CRegistrationScript script;
        RETURN_IF_FAILED(MakeScript(script));
        RETURN_IF_FAILED(script.Register(kAppIdEntries));
        for (const ClassInfo& info : ClassTable())
        {
            SetClass(script, info);
            RETURN_IF_FAILED(script.Register(kClassEntries));
        }
        return RegisterTypeLibrary(script.Expand(L"%MODULE%"));
    });
}

HRESULT CZt2StateModule::UnregisterServer() noexcept
{
    return GuardedCall([&]() -> HRESULT {
        ThreadLocaleScope locale;
        CRegistrationScript script;
        RETURN_IF_FAILED(MakeScript(script));
        for (const ClassInfo& info : ClassTable())
        {
            SetClass(script, info);
            RETURN_IF_FAILED(script.Remove(kClassKeys));
        }
        const HRESULT typeLib = ::UnRegisterTypeLib(LIBID_QSStateLib, 1, 0, LOCALE_NEUTRAL, SYS_WIN64);
        if (FAILED(typeLib) && typeLib != TYPE_E_REGISTRYACCESS)
            return typeLib;
        return script.Remove(kAppIdKeys);
    });
}

} // namespace qs
