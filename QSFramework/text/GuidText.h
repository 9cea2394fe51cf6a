#pragma once
// A GUID as the registry and the type library write it.
#include <windows.h>

#include <string>

namespace qs
{

// "{B423869C-E29F-4C13-9C8F-328B32854A4E}"; may throw std::bad_alloc.
std::wstring GuidText(REFGUID guid);

} // namespace qs
