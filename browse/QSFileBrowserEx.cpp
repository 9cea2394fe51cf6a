#include "browse/QSFileBrowserEx.h"

// Not built yet: every member answers E_NOTIMPL.
STDMETHODIMP CQSFileBrowserEx::GetDrives(SAFEARRAY**) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileBrowserEx::EnumFolder(BSTR, SAFEARRAY**) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileBrowserEx::ResolveSymlink(BSTR, BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileBrowserEx::DriveType(BSTR, LONG*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileBrowserEx::DriveSize(BSTR, double*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileBrowserEx::DriveFreeSpace(BSTR, double*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileBrowserEx::DriveFileSystem(BSTR, BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileBrowserEx::ItemType(BSTR, LONG*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileBrowserEx::ItemAttributes(BSTR, LONG*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileBrowserEx::FileSize(BSTR, double*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileBrowserEx::FileCreation(BSTR, DATE*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileBrowserEx::FileAccess(BSTR, DATE*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileBrowserEx::FileModification(BSTR, DATE*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileBrowserEx::HardLinkCount(BSTR, LONG*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileBrowserEx::FolderSize(BSTR, VARIANT_BOOL, double*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileBrowserEx::FolderFileCount(BSTR, VARIANT_BOOL, LONG*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileBrowserEx::FileLongPath(BSTR, BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileBrowserEx::FileShortPath(BSTR, BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileBrowserEx::GetShellSpecialFolder(LONG, BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileBrowserEx::EnumUserSIDs(SAFEARRAY**) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileBrowserEx::GetUserNameBySID(BSTR, BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileBrowserEx::GetProfileList(SAFEARRAY**) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileBrowserEx::GetProfileImagePath(BSTR, BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileBrowserEx::GetProfileUserName(BSTR, BSTR*) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileBrowserEx::GetAllTempPathsForUser(BSTR, SAFEARRAY**) noexcept { return qs::NotImplemented(); }
STDMETHODIMP CQSFileBrowserEx::GetShellSpecialFolderForUser(LONG, BSTR, BSTR*) noexcept { return qs::NotImplemented(); }
