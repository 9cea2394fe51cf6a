#include "console/FileOpCall.h"

#include <string>

#include "console/ComClient.h"
#include "console/core/Report.h"

namespace qsctl
{
namespace
{

constexpr std::wstring_view kFileOpProgId = L"QSState.QSFileOp.1";

} // namespace

int CallFileOp(CommandContext& context, std::wstring_view operation, const std::function<HRESULT(IFileOp&)>& call)
{
    qs::com_ptr<IFileOp> fileOp;
    if (const HRESULT hr = CreateQsObject(CLSID_QSFileOp, fileOp); FAILED(hr))
        return ReportCreateFailure(context, kFileOpProgId, hr);
    if (const HRESULT hr = call(*fileOp.Get()); FAILED(hr))
        return ReportFailure(context, L"IFileOp::" + std::wstring(operation), hr);
    return kExitSuccess;
}

} // namespace qsctl
