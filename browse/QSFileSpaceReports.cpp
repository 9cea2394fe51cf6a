#include "browse/QSFileSpaceReports.h"

// Not built yet: every member answers E_NOTIMPL.
STDMETHODIMP CQSFileSpaceReports::CreateNew(BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::Start(BSTR) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::Stop(BSTR) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::Dispose(BSTR) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::GetIdList(SAFEARRAY**) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::Subscribe(BSTR, BSTR) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::UnSubscribe(BSTR, BSTR) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::get_Status(BSTR, LONG*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::get_Scope(BSTR, BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::put_Scope(BSTR, BSTR) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::get_AntiScope(BSTR, BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::put_AntiScope(BSTR, BSTR) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::get_CreatedFrom(BSTR, DATE*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::put_CreatedFrom(BSTR, DATE) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::get_CreatedTo(BSTR, DATE*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::put_CreatedTo(BSTR, DATE) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::get_ModifiedFrom(BSTR, DATE*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::put_ModifiedFrom(BSTR, DATE) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::get_ModifiedTo(BSTR, DATE*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::put_ModifiedTo(BSTR, DATE) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::get_AccessedFrom(BSTR, DATE*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::put_AccessedFrom(BSTR, DATE) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::get_AccessedTo(BSTR, DATE*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::put_AccessedTo(BSTR, DATE) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::get_SizeBigger(BSTR, double*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::put_SizeBigger(BSTR, double) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::get_SizeSmaller(BSTR, double*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::put_SizeSmaller(BSTR, double) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::get_FileExt(BSTR, BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSpaceReports::put_FileExt(BSTR, BSTR) noexcept { return qs::NotImplemented(); }
