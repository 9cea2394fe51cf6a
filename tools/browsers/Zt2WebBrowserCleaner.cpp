#include "tools/browsers/Zt2WebBrowserCleaner.h"

// Not built yet: the runs and every member of the tool's own interface answer E_NOTIMPL; the
// members all tools share come from the tool base.
STDMETHODIMP CZt2WebBrowserCleaner::get_SelectedBrowsers(ULONG*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2WebBrowserCleaner::put_SelectedBrowsers(ULONG) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2WebBrowserCleaner::get_CleaningMethod(ULONG*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2WebBrowserCleaner::put_CleaningMethod(ULONG) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2WebBrowserCleaner::GetAvailableBrowsers(ULONG*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2WebBrowserCleaner::get_CookieWhitelist(BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2WebBrowserCleaner::put_CookieWhitelist(BSTR) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2WebBrowserCleaner::GetStatistics(BSTR*) noexcept { return qs::NotImplemented(); }
