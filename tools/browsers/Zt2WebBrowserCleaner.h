#pragma once
// CZt2WebBrowserCleaner: the web-browser traces cleaner.
#include "QSFramework/ComObject.h"
#include "QSState_h.h"

class CZt2WebBrowserCleaner final : public qs::ComObject<CZt2WebBrowserCleaner, IZt2WebBrowserCleaner>
{
public:
    static constexpr const IID* kDispatchInterfaces[] = {&IID_IZt2WebBrowserCleaner, &IID_IZT2Tool};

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
    // IZt2WebBrowserCleaner
    STDMETHODIMP get_SelectedBrowsers(ULONG *selected_browsers) noexcept override;
    STDMETHODIMP put_SelectedBrowsers(ULONG selected_browsers) noexcept override;
    STDMETHODIMP get_CleaningMethod(ULONG *cleaning_method) noexcept override;
    STDMETHODIMP put_CleaningMethod(ULONG cleaning_method) noexcept override;
    STDMETHODIMP GetAvailableBrowsers(ULONG *browser_available) noexcept override;
    STDMETHODIMP get_CookieWhitelist(BSTR *serialized_whitelist) noexcept override;
    STDMETHODIMP put_CookieWhitelist(BSTR serialized_whitelist) noexcept override;
    STDMETHODIMP GetStatistics(BSTR *serialized_statistics) noexcept override;
};
