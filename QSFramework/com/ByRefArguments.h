#pragma once
// Which arguments of an IDispatch::Invoke call are handed to the member through a value of the
// declared type. A script passes its variables as VARIANTs by reference; a member whose parameter
// is a typed [out] or [in, out] pointer (BSTR*, long*, ...) cannot take one. Such an argument is
// staged: the member gets a pointer to a value of its declared type, and the value is written back
// into the caller's VARIANT afterwards. Plain values only: no Win32 or OLE calls here.
#include <windows.h>
#include <oaidl.h>

#include <span>
#include <vector>

namespace qs
{

// One parameter of a member as its type information declares it.
struct ParameterShape
{
    USHORT flags = PARAMFLAG_NONE; // PARAMFLAG_FIN, PARAMFLAG_FOUT, PARAMFLAG_FRETVAL, ...
    VARTYPE pointee = VT_EMPTY;    // what a pointer parameter points to; VT_EMPTY for anything else
};

// One argument to stage.
struct ByRefStaging
{
    UINT argument = 0;       // index into DISPPARAMS::rgvarg
    VARTYPE type = VT_EMPTY; // the value the member takes a pointer to
    bool convertIn = false;  // [in, out]: the caller's value is converted to type first

    bool operator==(const ByRefStaging&) const = default;
};

// The automation type a parameter of this type points to when it can travel as VT_BYREF | type
// (numbers, dates, currency, BSTR, interfaces, SAFEARRAYs); VT_EMPTY for anything else, including
// pointers to VARIANT, which need no staging.
VARTYPE StagedPointeeType(const TYPEDESC& type) noexcept;

// argumentTypes: the VARTYPE of each DISPPARAMS::rgvarg entry, in rgvarg order (named arguments
// first, then the positional ones from the last to the first). namedIds: the parameter index of
// each named argument. An argument is staged when the caller passed VT_BYREF | VT_VARIANT and its
// parameter is an [out] or [in, out] pointer that is not the return value.
std::vector<ByRefStaging> PlanByRefStaging(std::span<const ParameterShape> parameters,
                                           std::span<const VARTYPE> argumentTypes, std::span<const DISPID> namedIds);

} // namespace qs
