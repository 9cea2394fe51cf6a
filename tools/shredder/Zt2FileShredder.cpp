#include "tools/shredder/Zt2FileShredder.h"

// Not built yet: every member answers E_NOTIMPL.
STDMETHODIMP CZt2FileShredder::Analyze(LONG) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2FileShredder::Stop(LONG) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2FileShredder::GetAdvice(BSTR*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2FileShredder::GetResults(BSTR*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2FileShredder::Fix(BSTR, LONG) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2FileShredder::AnalyzeAndFix(LONG) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2FileShredder::Subscribe(BSTR, BSTR) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2FileShredder::UnSubscribe(BSTR, BSTR) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2FileShredder::get_BusyStatus(LONG*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CZt2FileShredder::get_LastRun(DATE*) noexcept { return E_NOTIMPL; }
