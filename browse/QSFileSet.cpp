#include "browse/QSFileSet.h"

// Not built yet: every member answers E_NOTIMPL.
STDMETHODIMP CQSFileSet::get_Scope(BSTR, BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSet::get_Created(BSTR, DATE*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSet::get_Count(BSTR, BSTR, LONG*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSet::get_Item(BSTR, BSTR, LONG, BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSet::get_TotalSize(BSTR, BSTR, double*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSet::get_CreatedSize(BSTR, BSTR, DATE, DATE, double*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSet::get_ModifiedSize(BSTR, BSTR, DATE, DATE, double*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSet::get_AccessedSize(BSTR, BSTR, DATE, DATE, double*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSet::get_FileExt(BSTR, BSTR, SAFEARRAY**) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSet::get_FileExtSize(BSTR, BSTR, BSTR, double*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSet::get_FullItem(BSTR, BSTR, LONG, BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSet::get_ItemSize(BSTR, BSTR, LONG, double*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSet::get_ItemCreationDate(BSTR, BSTR, LONG, DATE*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSet::get_ItemModificationDate(BSTR, BSTR, LONG, DATE*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSet::get_ItemAccessDate(BSTR, BSTR, LONG, DATE*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileSet::get_ItemAttributes(BSTR, BSTR, LONG, LONG*) noexcept { return qs::NotImplemented(); }
