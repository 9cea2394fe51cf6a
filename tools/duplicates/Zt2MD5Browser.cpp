#include "tools/duplicates/Zt2MD5Browser.h"

// Not built yet: the runs and every member of the tool's own interface answer E_NOTIMPL; the
// members all tools share come from the tool base.
STDMETHODIMP CZt2MD5Browser::get_RecyclerOptions(LONG*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2MD5Browser::put_RecyclerOptions(LONG) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2MD5Browser::get_TextDocuments(BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2MD5Browser::put_TextDocuments(BSTR) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2MD5Browser::get_Pictures(BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2MD5Browser::put_Pictures(BSTR) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2MD5Browser::get_Videos(BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2MD5Browser::put_Videos(BSTR) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2MD5Browser::get_Other(BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2MD5Browser::put_Other(BSTR) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2MD5Browser::get_Music(BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2MD5Browser::put_Music(BSTR) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2MD5Browser::get_BusyDrives(BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2MD5Browser::put_BusyDrives(BSTR) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2MD5Browser::get_SearchDirectories(BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2MD5Browser::put_SearchDirectories(BSTR) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2MD5Browser::get_AvoidDirectories(BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2MD5Browser::put_AvoidDirectories(BSTR) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2MD5Browser::get_AvoidDirectoriesRecursive(BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CZt2MD5Browser::put_AvoidDirectoriesRecursive(BSTR) noexcept { return qs::NotImplemented(); }
