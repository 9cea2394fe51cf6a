#include "tools/temprecycle/TempRecycleClean.h"

// Not built yet: every member answers E_NOTIMPL.
STDMETHODIMP CTempRecycleClean::Analyze(LONG) noexcept { return E_NOTIMPL; }
STDMETHODIMP CTempRecycleClean::Stop(LONG) noexcept { return E_NOTIMPL; }
STDMETHODIMP CTempRecycleClean::GetAdvice(BSTR*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CTempRecycleClean::GetResults(BSTR*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CTempRecycleClean::Fix(BSTR, LONG) noexcept { return E_NOTIMPL; }
STDMETHODIMP CTempRecycleClean::AnalyzeAndFix(LONG) noexcept { return E_NOTIMPL; }
STDMETHODIMP CTempRecycleClean::Subscribe(BSTR, BSTR) noexcept { return E_NOTIMPL; }
STDMETHODIMP CTempRecycleClean::UnSubscribe(BSTR, BSTR) noexcept { return E_NOTIMPL; }
STDMETHODIMP CTempRecycleClean::get_BusyStatus(LONG*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CTempRecycleClean::get_LastRun(DATE*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CTempRecycleClean::get_Drives(BSTR*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CTempRecycleClean::put_Drives(BSTR) noexcept { return E_NOTIMPL; }
STDMETHODIMP CTempRecycleClean::get_Options(ULONG*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CTempRecycleClean::put_Options(ULONG) noexcept { return E_NOTIMPL; }
STDMETHODIMP CTempRecycleClean::get_TempDirectories(BSTR*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CTempRecycleClean::put_TempDirectories(BSTR) noexcept { return E_NOTIMPL; }
STDMETHODIMP CTempRecycleClean::GetStatistics(BSTR*) noexcept { return E_NOTIMPL; }
