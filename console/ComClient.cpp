#include "console/ComClient.h"

#include "console/core/Report.h"

namespace qsctl
{

HRESULT MakeBstr(std::wstring_view text, qs::UniqueBstr& bstr) noexcept
{
    bstr.Reset(::SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
    return bstr ? S_OK : E_OUTOFMEMORY;
}

int ReportCreateFailure(CommandContext& context, std::wstring_view progId, HRESULT hr)
{
    const int exitCode = ReportFailure(context, L"CoCreateInstance(" + std::wstring(progId) + L")", hr);
    if (hr == REGDB_E_CLASSNOTREG)
        context.err.WriteLine(L"qsctl: the module is not registered; scripts/run builds and registers it");
    return exitCode;
}

} // namespace qsctl
