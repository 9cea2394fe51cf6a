#include "tools/temprecycle/TempRecycleClean.h"

// Not built yet: the runs and every member of the tool's own interface answer E_NOTIMPL; the
// members all tools share come from the tool base.
STDMETHODIMP CTempRecycleClean::get_Drives(BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CTempRecycleClean::put_Drives(BSTR) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CTempRecycleClean::get_Options(ULONG*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CTempRecycleClean::put_Options(ULONG) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CTempRecycleClean::get_TempDirectories(BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CTempRecycleClean::put_TempDirectories(BSTR) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CTempRecycleClean::GetStatistics(BSTR*) noexcept { return qs::NotImplemented(); }
