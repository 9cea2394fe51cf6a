#pragma once
// CTempRecycleClean: the temp-file and recycle-bin cleaner.
#include "QSFramework/ComObject.h"
#include "QSState_h.h"

class CTempRecycleClean final : public qs::ComObject<CTempRecycleClean, ITempRecycleClean>
{
public:
    static constexpr const IID* kDispatchInterfaces[] = {&IID_ITempRecycleClean, &IID_IZT2Tool};

    // IZT2Tool
    STDMETHODIMP Analyze(LONG op_priority) noexcept override;
    STDMETHODIMP Stop(LONG op_priority) noexcept override;
    STDMETHODIMP GetAdvice(BSTR *serialized_data) noexcept override;
    STDMETHODIMP GetResults(BSTR *serialized_data) noexcept override;
    STDMETHODIMP Fix(BSTR serialized_advice, LONG op_priority) noexcept override;
    STDMETHODIMP AnalyzeAndFix(LONG op_priority) noexcept override;
    STDMETHODIMP Subscribe(BSTR computer_name, BSTR connection_id) noexcept override;
    STDMETHODIMP UnSubscribe(BSTR computer_name, BSTR connection_id) noexcept override;
    STDMETHODIMP get_BusyStatus(LONG *status_flags) noexcept override;
    STDMETHODIMP get_LastRun(DATE *last_run) noexcept override;
    // ITempRecycleClean
    STDMETHODIMP get_Drives(BSTR *drive_list) noexcept override;
    STDMETHODIMP put_Drives(BSTR drive_list) noexcept override;
    STDMETHODIMP get_Options(ULONG *option_bits) noexcept override;
    STDMETHODIMP put_Options(ULONG option_bits) noexcept override;
    STDMETHODIMP get_TempDirectories(BSTR *temp_directories) noexcept override;
    STDMETHODIMP put_TempDirectories(BSTR temp_directories) noexcept override;
    STDMETHODIMP GetStatistics(BSTR *serialized_statistics) noexcept override;
};
