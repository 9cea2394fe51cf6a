#include "browse/QSFileOp.h"

// Not built yet: every member answers E_NOTIMPL.
STDMETHODIMP CQSFileOp::DeleteItem(BSTR) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileOp::SetCompression(BSTR, LONG) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileOp::GetCompression(BSTR, LONG*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileOp::GetFileData(BSTR, BSTR*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileOp::CopyFile(BSTR, BSTR, VARIANT_BOOL) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileOp::MoveFileEx(BSTR, BSTR, LONG) noexcept { return E_NOTIMPL; }
