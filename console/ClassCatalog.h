#pragma once
// The eight classes of the QSState module and what the registry and COM say about each.
#include <windows.h>

#include <span>
#include <string>
#include <string_view>

namespace qsctl
{

struct QsClass
{
    std::wstring_view coclass;
    std::wstring_view progId;
    const CLSID* clsid;
};

// In the module's registration order.
std::span<const QsClass> QsClasses();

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
    HRESULT createHr = E_FAIL; // of CoCreateInstance
    HRESULT typeInfoHr = E_FAIL; // of reading the default interface's name
    std::wstring defaultInterface;
};

ClassRegistration ReadClassRegistration(const CLSID& clsid);

// Looks the class up and creates one object of it, released again at once.
ClassProbe ProbeClass(const QsClass& qsClass);

} // namespace qsctl
