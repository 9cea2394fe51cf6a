#pragma once
// Who may use the trace log's shared objects. Services and people write to one file under one
// mutex, so every account may wait on the mutex and read and append to the file; only SYSTEM and
// the administrators may change their security, take them over or delete the file.
#include <windows.h>

#include "QSFramework/com/Handles.h"

namespace qs
{

// What every account (and the object's owner, whoever created it first) may do: wait for the
// mutex and release it; read the file, write and append to it, and set its attributes.
constexpr DWORD kTraceMutexAccess = SYNCHRONIZE | MUTEX_MODIFY_STATE;
constexpr DWORD kTraceFileAccess = FILE_GENERIC_READ | FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_ATTRIBUTES;

// Self-relative security descriptors for creating the mutex and the file; null when the platform
// cannot build one, and the object then gets the default security.
UniqueLocal TraceMutexSecurity() noexcept;
UniqueLocal TraceFileSecurity() noexcept;

} // namespace qs
