#pragma once
// CZt2FileShredder: destroys a caller-chosen list of files beyond recovery, on a worker thread,
// with a progress notification per file and a results blob that says what happened to each.
#include "QSFramework/tool/ToolBase.h"
#include "QSState_h.h"
#include "tools/shredder/ShredRun.h"

class CZt2FileShredder final : public qs::CZt2ToolBase<CZt2FileShredder, IZt2FileShredder>
{
public:
    static constexpr const IID* kDispatchInterfaces[] = {&IID_IZt2FileShredder, &IID_IZT2Tool};
    static constexpr qs::ToolSettings kToolSettings = {
        .lastRunValue = qs::kShredderLastRunValue,
        .emptyBlobError = E_INVALIDARG,
        .busyStatusRunsBusyCheck = false,
        .busyStatusChecksNull = true,
    };

    // The shredder has no analysis: only Fix starts a run.
    STDMETHODIMP GetAdvice(BSTR*) noexcept override { return qs::NotImplemented(); }
    STDMETHODIMP Fix(BSTR serialized_advice, LONG op_priority) noexcept override;
};
