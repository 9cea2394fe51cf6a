#pragma once
// What the registry and COM say about each of the module's classes.
#include <windows.h>

#include <string>

#include "QSFramework/com/ModuleClasses.h"

namespace qsctl
{

// HKCR\CLSID\{clsid}\InprocServer32.
struct ClassRegistration
{
    HRESULT hr = E_FAIL; // of opening the key
    std::wstring modulePath;
    std::wstring threadingModel;
};

struct ClassProbe
{
    HRESULT progIdHr = E_FAIL; // of CLSIDFromProgID
    bool progIdMatches = false;
    ClassRegistration registration;
    HRESULT createHr = E_FAIL;   // of CoCreateInstance
    HRESULT typeInfoHr = E_FAIL; // of reading the default interface's name
    std::wstring defaultInterface;
};

ClassRegistration ReadClassRegistration(const CLSID& clsid);

// Looks the class up and creates one object of it, released again at once.
ClassProbe ProbeClass(const qs::ModuleClass& moduleClass);

} // namespace qsctl
