#pragma once
// What the file commands (delete, copy, move, read, compression) share: one call on the module's
// file-operations object (IFileOp of QSState.QSFileOp).
#include <windows.h>

#include <functional>
#include <string_view>

#include "QSState_h.h"
#include "console/core/Command.h"

namespace qsctl
{

// Creates the file-operations object and runs call on it; a failure of either is reported, the
// call's as "IFileOp::" + operation (the member and its arguments). Returns the exit code.
int CallFileOp(CommandContext& context, std::wstring_view operation, const std::function<HRESULT(IFileOp&)>& call);

} // namespace qsctl
