#include "QSFramework/com/DispatchInvoke.h"

#include <memory>
#include <vector>

#include "QSFramework/com/ByRefArguments.h"
#include "QSFramework/com/ComPtr.h"
#include "QSFramework/com/HResult.h"
#include "QSFramework/com/Handles.h"

namespace qs
{
namespace
{

// A FUNCDESC held until the type information that gave it takes it back.
class FuncDescription
{
public:
    FuncDescription() noexcept = default;
    FuncDescription(const FuncDescription&) = delete;
    FuncDescription& operator=(const FuncDescription&) = delete;
    ~FuncDescription() { Reset(); }

    const FUNCDESC* Get() const noexcept { return m_desc; }
    void Reset(ITypeInfo* info = nullptr, FUNCDESC* desc = nullptr) noexcept
    {
        if (m_desc)
            m_info->ReleaseFuncDesc(m_desc);
        m_info = com_ptr<ITypeInfo>(info);
        m_desc = desc;
    }

private:
    com_ptr<ITypeInfo> m_info;
    FUNCDESC* m_desc = nullptr;
};

// Finds the member with this id that answers this kind of call, in info or the interfaces it
// inherits.
bool FindMember(ITypeInfo* info, DISPID id, WORD flags, FuncDescription& found, int depth = 0)
{
    TYPEATTR* attributes = nullptr;
    if (depth > 8 || FAILED(info->GetTypeAttr(&attributes)))
        return false;
    const WORD funcCount = attributes->cFuncs;
    const WORD implCount = attributes->cImplTypes;
    info->ReleaseTypeAttr(attributes);

    for (UINT index = 0; index < funcCount; ++index)
    {
        FUNCDESC* desc = nullptr;
        if (FAILED(info->GetFuncDesc(index, &desc)))
            continue;
        if (desc->memid == id && (desc->invkind & flags))
        {
            found.Reset(info, desc);
            return true;
        }
        info->ReleaseFuncDesc(desc);
    }
    for (UINT index = 0; index < implCount; ++index)
    {
        HREFTYPE reference = 0;
        com_ptr<ITypeInfo> base;
        if (SUCCEEDED(info->GetRefTypeOfImplType(index, &reference)) &&
            SUCCEEDED(info->GetRefTypeInfo(reference, base.Put())) &&
            FindMember(base.Get(), id, flags, found, depth + 1))
            return true;
    }
    return false;
}

std::vector<ByRefStaging> PlanFor(ITypeInfo* info, DISPID id, WORD flags, const DISPPARAMS& params)
{
    if (params.cArgs == 0 || !params.rgvarg)
        return {};
    FuncDescription member;
    if (!FindMember(info, id, flags, member))
        return {};
    const FUNCDESC& desc = *member.Get();
    std::vector<ParameterShape> parameters;
    for (SHORT index = 0; index < desc.cParams; ++index)
    {
        const ELEMDESC& element = desc.lprgelemdescParam[index];
        parameters.push_back({element.paramdesc.wParamFlags, StagedPointeeType(element.tdesc)});
    }
    std::vector<VARTYPE> argumentTypes;
    for (UINT index = 0; index < params.cArgs; ++index)
        argumentTypes.push_back(V_VT(&params.rgvarg[index]));
    const UINT namedCount = params.rgdispidNamedArgs ? params.cNamedArgs : 0;
    return PlanByRefStaging(parameters, argumentTypes, std::span<const DISPID>(params.rgdispidNamedArgs, namedCount));
}

// The value a staged argument starts with: the caller's, converted, for [in, out]; a zero of the
// declared type for [out].
HRESULT PrepareStagedValue(const ByRefStaging& staging, const VARIANT& callerArgument, VARIANT& value)
{
    if (staging.convertIn)
        return ::VariantChangeType(&value, V_VARIANTREF(&callerArgument), 0, staging.type);
    V_UI8(&value) = 0;
    V_VT(&value) = staging.type;
    return S_OK;
}

HRESULT InvokeStaged(void* instance, ITypeInfo* info, DISPID id, WORD flags, const DISPPARAMS& params,
                     const std::vector<ByRefStaging>& plan, VARIANT* result, EXCEPINFO* excepInfo, UINT* argError)
{
    // The caller's arguments stay the caller's: the member sees a shallow copy in which each staged
    // argument points at a value of its declared type.
    std::vector<VARIANTARG> arguments(params.rgvarg, params.rgvarg + params.cArgs);
    auto values = std::make_unique<UniqueVariant[]>(plan.size());
    for (size_t index = 0; index < plan.size(); ++index)
    {
        const ByRefStaging& staging = plan[index];
        VARIANT& value = *values[index].Get();
        if (FAILED(PrepareStagedValue(staging, params.rgvarg[staging.argument], value)))
        {
            if (argError)
                *argError = staging.argument;
            return DISP_E_TYPEMISMATCH;
        }
        VARIANTARG& argument = arguments[staging.argument];
        V_VT(&argument) = static_cast<VARTYPE>(VT_BYREF | staging.type);
        V_BYREF(&argument) = &V_UI8(&value);
    }
    DISPPARAMS staged = {arguments.data(), params.rgdispidNamedArgs, params.cArgs, params.cNamedArgs};
    const HRESULT hr = ::DispInvoke(instance, info, id, flags, &staged, result, excepInfo, argError);
    if (SUCCEEDED(hr))
    {
        for (size_t index = 0; index < plan.size(); ++index)
            values[index].MoveTo(V_VARIANTREF(&params.rgvarg[plan[index].argument]));
    }
    return hr;
}

} // namespace

HRESULT InvokeThroughTypeInfo(void* instance, ITypeInfo* info, DISPID id, WORD flags, DISPPARAMS* params,
                              VARIANT* result, EXCEPINFO* excepInfo, UINT* argError) noexcept
{
    return GuardedCall([&]() -> HRESULT {
        const std::vector<ByRefStaging> plan = params ? PlanFor(info, id, flags, *params) : std::vector<ByRefStaging>();
        if (plan.empty())
            return ::DispInvoke(instance, info, id, flags, params, result, excepInfo, argError);
        return InvokeStaged(instance, info, id, flags, *params, plan, result, excepInfo, argError);
    });
}

} // namespace qs
