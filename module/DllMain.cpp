// The module's entry points.
#include <windows.h>

#include "QSFramework/text/Translations.h"
#include "module/Module.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    switch (reason)
    {
    case DLL_PROCESS_ATTACH:
        ::DisableThreadLibraryCalls(instance);
        // Without a language file the English texts are shown; that does not stop the module.
        qs::LoadTranslations(false);
        return qs::Module().InitializationFailed() ? FALSE : TRUE;
    case DLL_PROCESS_DETACH:
        // When the process is ending other threads are gone and nothing may be waited for.
        if (!reserved)
            qs::Module().Term();
        break;
    default:
        break;
    }
    return TRUE;
}

STDAPI DllCanUnloadNow() { return qs::Module().DllCanUnloadNow(); }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv)
{
    return qs::Module().GetClassObject(clsid, riid, ppv);
}

STDAPI DllRegisterServer() { return qs::Module().RegisterServer(); }

STDAPI DllUnregisterServer() { return qs::Module().UnregisterServer(); }
