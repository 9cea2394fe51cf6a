#pragma once
// What qsctl's commands share to reach the module: objects made through CoCreateInstance, and
// BSTR arguments.
#include <windows.h>
#include <objbase.h>

#include <string>
#include <string_view>

#include "QSFramework/com/ComPtr.h"
#include "QSFramework/com/Handles.h"
#include "console/core/Command.h"

namespace qsctl
{

// The object of a QSState class, through its interface T; the class's CLSID comes from the type
// library's header.
template <typename T>
HRESULT CreateQsObject(const CLSID& clsid, qs::com_ptr<T>& object) noexcept
{
    return ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(T), object.PutVoid());
}

// A BSTR holding text.
HRESULT MakeBstr(std::wstring_view text, qs::UniqueBstr& bstr) noexcept;

// Reports that an object of the class progId could not be created, with a hint when the class is
// not registered; returns kExitFailure.
int ReportCreateFailure(CommandContext& context, std::wstring_view progId, HRESULT hr);

} // namespace qsctl
