#include "tools/browsers/Zt2WebBrowserCleaner.h"

// Not built yet: every member answers E_NOTIMPL.
STDMETHODIMP CZt2WebBrowserCleaner::Analyze(LONG) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2WebBrowserCleaner::Stop(LONG) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2WebBrowserCleaner::GetAdvice(BSTR*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2WebBrowserCleaner::GetResults(BSTR*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2WebBrowserCleaner::Fix(BSTR, LONG) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2WebBrowserCleaner::AnalyzeAndFix(LONG) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2WebBrowserCleaner::Subscribe(BSTR, BSTR) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2WebBrowserCleaner::UnSubscribe(BSTR, BSTR) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2WebBrowserCleaner::get_BusyStatus(LONG*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2WebBrowserCleaner::get_LastRun(DATE*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2WebBrowserCleaner::get_SelectedBrowsers(ULONG*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2WebBrowserCleaner::put_SelectedBrowsers(ULONG) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2WebBrowserCleaner::get_CleaningMethod(ULONG*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2WebBrowserCleaner::put_CleaningMethod(ULONG) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2WebBrowserCleaner::GetAvailableBrowsers(ULONG*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2WebBrowserCleaner::get_CookieWhitelist(BSTR*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2WebBrowserCleaner::put_CookieWhitelist(BSTR) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2WebBrowserCleaner::GetStatistics(BSTR*) noexcept { return E_NOTIMPL; }
