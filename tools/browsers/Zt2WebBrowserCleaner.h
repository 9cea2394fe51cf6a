#pragma once
// CZt2WebBrowserCleaner: the web-browser traces cleaner.
#include "QSFramework/tool/ToolBase.h"
#include "QSState_h.h"

class CZt2WebBrowserCleaner final : public qs::CZt2ToolBase<CZt2WebBrowserCleaner, IZt2WebBrowserCleaner>
{
public:
    static constexpr const IID* kDispatchInterfaces[] = {&IID_IZt2WebBrowserCleaner, &IID_IZT2Tool};
    static constexpr qs::ToolSettings kToolSettings = {
        .lastRunValue = L"BrowserCleanLastRun",
        .emptyBlobError = E_INVALIDARG,
        .busyStatusRunsBusyCheck = false,
        .busyStatusChecksNull = true,
    };

    // IZt2WebBrowserCleaner
    STDMETHODIMP get_SelectedBrowsers(ULONG* selected_browsers) noexcept override;
    STDMETHODIMP put_SelectedBrowsers(ULONG selected_browsers) noexcept override;
    STDMETHODIMP get_CleaningMethod(ULONG* cleaning_method) noexcept override;
    STDMETHODIMP put_CleaningMethod(ULONG cleaning_method) noexcept override;
    STDMETHODIMP GetAvailableBrowsers(ULONG* browser_available) noexcept override;
    STDMETHODIMP get_CookieWhitelist(BSTR* serialized_whitelist) noexcept override;
    STDMETHODIMP put_CookieWhitelist(BSTR serialized_whitelist) noexcept override;
    STDMETHODIMP GetStatistics(BSTR* serialized_statistics) noexcept override;
};
