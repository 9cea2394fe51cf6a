#include "QSFramework/trace/QSTraceSecurity.h"

#include <sddl.h>

namespace qs
{
namespace
{

// SYSTEM and Administrators get full control. Everyone (WD) gets the access above and nothing
// more: no WRITE_DAC, WRITE_OWNER or DELETE. The Owner Rights entry (OW) replaces the rights an
// owner has implicitly (READ_CONTROL and WRITE_DAC), so an account that happens to create the
// object first cannot lock the others out later. The DACL is protected: nothing is inherited.
//
// Mutex: 0x001f0001 is MUTEX_ALL_ACCESS, 0x00100001 SYNCHRONIZE | MUTEX_MODIFY_STATE.
constexpr wchar_t kMutexSddl[] = L"D:P(A;;0x001f0001;;;SY)(A;;0x001f0001;;;BA)(A;;0x00100001;;;WD)(A;;0x00100001;;;OW)";
static_assert(kTraceMutexAccess == 0x00100001 && MUTEX_ALL_ACCESS == 0x001f0001);
// File: FA is FILE_ALL_ACCESS; 0x0012018f is FILE_GENERIC_READ (what any reader asks for) with
// FILE_WRITE_DATA, FILE_APPEND_DATA and FILE_WRITE_ATTRIBUTES.
constexpr wchar_t kFileSddl[] = L"D:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x0012018f;;;WD)(A;;0x0012018f;;;OW)";
static_assert(kTraceFileAccess == 0x0012018f);

UniqueLocal SecurityDescriptorFrom(const wchar_t* sddl) noexcept
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr))
        return UniqueLocal();
    return UniqueLocal(descriptor);
}

} // namespace

UniqueLocal TraceMutexSecurity() noexcept { return SecurityDescriptorFrom(kMutexSddl); }

UniqueLocal TraceFileSecurity() noexcept { return SecurityDescriptorFrom(kFileSddl); }

} // namespace qs
