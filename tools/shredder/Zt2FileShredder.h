#pragma once
// CZt2FileShredder: the file shredder.
#include "QSFramework/ComObject.h"
#include "QSState_h.h"

class CZt2FileShredder final : public qs::ComObject<CZt2FileShredder, IZt2FileShredder>
{
public:
    static constexpr const IID* kDispatchInterfaces[] = {&IID_IZt2FileShredder, &IID_IZT2Tool};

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
    // IZt2FileShredder
};
