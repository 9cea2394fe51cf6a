#include "browse/QSFileBrowserEx.h"

// Not built yet: every member answers E_NOTIMPL.
STDMETHODIMP CQSFileBrowserEx::GetDrives(SAFEARRAY**) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileBrowserEx::EnumFolder(BSTR, SAFEARRAY**) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileBrowserEx::ResolveSymlink(BSTR, BSTR*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileBrowserEx::DriveType(BSTR, LONG*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileBrowserEx::DriveSize(BSTR, double*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileBrowserEx::DriveFreeSpace(BSTR, double*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileBrowserEx::DriveFileSystem(BSTR, BSTR*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileBrowserEx::ItemType(BSTR, LONG*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileBrowserEx::ItemAttributes(BSTR, LONG*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileBrowserEx::FileSize(BSTR, double*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileBrowserEx::FileCreation(BSTR, DATE*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileBrowserEx::FileAccess(BSTR, DATE*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileBrowserEx::FileModification(BSTR, DATE*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileBrowserEx::HardLinkCount(BSTR, LONG*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileBrowserEx::FolderSize(BSTR, VARIANT_BOOL, double*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileBrowserEx::FolderFileCount(BSTR, VARIANT_BOOL, LONG*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileBrowserEx::FileLongPath(BSTR, BSTR*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileBrowserEx::FileShortPath(BSTR, BSTR*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileBrowserEx::GetShellSpecialFolder(LONG, BSTR*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileBrowserEx::EnumUserSIDs(SAFEARRAY**) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileBrowserEx::GetUserNameBySID(BSTR, BSTR*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileBrowserEx::GetProfileList(SAFEARRAY**) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileBrowserEx::GetProfileImagePath(BSTR, BSTR*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileBrowserEx::GetProfileUserName(BSTR, BSTR*) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileBrowserEx::GetAllTempPathsForUser(BSTR, SAFEARRAY**) noexcept { return E_NOTIMPL; }
STDMETHODIMP CQSFileBrowserEx::GetShellSpecialFolderForUser(LONG, BSTR, BSTR*) noexcept { return E_NOTIMPL; }
