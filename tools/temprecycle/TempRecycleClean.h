#pragma once
// CTempRecycleClean: the temp-file and recycle-bin cleaner.
#include "QSFramework/tool/ToolBase.h"
#include "QSState_h.h"

class CTempRecycleClean final : public qs::CZt2ToolBase<CTempRecycleClean, ITempRecycleClean>
{
public:
    static constexpr const IID* kDispatchInterfaces[] = {&IID_ITempRecycleClean, &IID_IZT2Tool};
    static constexpr qs::ToolSettings kToolSettings = {
        .lastRunValue = L"TempCleanLastRun",
        .emptyBlobError = E_INVALIDARG,
        .busyStatusRunsBusyCheck = true,
        .busyStatusChecksNull = false,
    };

    // ITempRecycleClean
    STDMETHODIMP get_Drives(BSTR* drive_list) noexcept override;
    STDMETHODIMP put_Drives(BSTR drive_list) noexcept override;
    STDMETHODIMP get_Options(ULONG* option_bits) noexcept override;
    STDMETHODIMP put_Options(ULONG option_bits) noexcept override;
    STDMETHODIMP get_TempDirectories(BSTR* temp_directories) noexcept override;
    STDMETHODIMP put_TempDirectories(BSTR temp_directories) noexcept override;
    STDMETHODIMP GetStatistics(BSTR* serialized_statistics) noexcept override;
};
