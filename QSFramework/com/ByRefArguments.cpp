#include "QSFramework/com/ByRefArguments.h"

namespace qs
{
namespace
{

bool IsStageableScalar(VARTYPE type) noexcept
{
    switch (type)
    {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
    case VT_ERROR:
    case VT_BOOL:
        return true;
    default:
        return false;
    }
}

// The parameter the argument at rgvarg index `argument` fills, or -1.
long ParameterOf(UINT argument, UINT argumentCount, std::span<const DISPID> namedIds) noexcept
{
    if (argument < namedIds.size())
        return namedIds[argument];
    return static_cast<long>(argumentCount) - 1 - static_cast<long>(argument);
}

} // namespace

VARTYPE StagedPointeeType(const TYPEDESC& type) noexcept
{
    if (type.vt != VT_PTR || !type.lptdesc)
        return VT_EMPTY;
    const TYPEDESC& pointee = *type.lptdesc;
    if (IsStageableScalar(pointee.vt))
        return pointee.vt;
    // SAFEARRAY(T)* travels as VT_BYREF | VT_ARRAY | T.
    if (pointee.vt == VT_SAFEARRAY && pointee.lptdesc)
    {
        const VARTYPE element = pointee.lptdesc->vt;
        if (element == VT_VARIANT || IsStageableScalar(element))
            return static_cast<VARTYPE>(VT_ARRAY | element);
    }
    return VT_EMPTY;
}

std::vector<ByRefStaging> PlanByRefStaging(std::span<const ParameterShape> parameters,
                                           std::span<const VARTYPE> argumentTypes, std::span<const DISPID> namedIds)
{
    std::vector<ByRefStaging> plan;
    const UINT count = static_cast<UINT>(argumentTypes.size());
    for (UINT argument = 0; argument < count; ++argument)
    {
        if (argumentTypes[argument] != (VT_BYREF | VT_VARIANT))
            continue;
        const long index = ParameterOf(argument, count, namedIds);
        if (index < 0 || static_cast<size_t>(index) >= parameters.size())
            continue;
        const ParameterShape& parameter = parameters[static_cast<size_t>(index)];
        if (!(parameter.flags & PARAMFLAG_FOUT) || (parameter.flags & PARAMFLAG_FRETVAL) ||
            parameter.pointee == VT_EMPTY)
            continue;
        plan.push_back({argument, parameter.pointee, (parameter.flags & PARAMFLAG_FIN) != 0});
    }
    return plan;
}

} // namespace qs
