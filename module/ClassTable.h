#pragma once
// The eight creatable classes in registration order, each with how its objects are made.
#include <windows.h>

#include <span>

#include "QSFramework/com/ModuleClasses.h"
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
    const ModuleClass* identity; // CLSID, coclass name and ProgID, from the shared list
    FactoryKind factory;
    CreatorFn create;
};

std::span<const ClassInfo> ClassTable() noexcept;

} // namespace qs
