#pragma once
// The full path of a loaded module file, however long.
#include <windows.h>

#include <string>

namespace qs
{

// The module file that holds this code: QSState.dll, or a program linked with the framework.
HMODULE CodeModule() noexcept;

// module null: the executable of the process.
HRESULT ModuleFilePath(HMODULE module, std::wstring& path) noexcept;

} // namespace qs
