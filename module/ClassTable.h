#pragma once
// The eight creatable classes in registration order.
#include <windows.h>

#include <span>

#include "module/ClassFactory.h"

namespace qs
{

enum class FactoryKind
{
    Ordinary,
    Singleton,
};

struct ClassInfo
{
    const CLSID* clsid;
    const wchar_t* name; // coclass name: ProgID "QSState.<name>.1", description "<name> Class"
    FactoryKind factory;
    CreatorFn create;
};

std::span<const ClassInfo> ClassTable() noexcept;

} // namespace qs
