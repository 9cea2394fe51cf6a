#pragma once
// CQSFileBrowserEx: the file browser.
#include "QSFramework/com/ComObject.h"
#include "QSState_h.h"

class CQSFileBrowserEx final : public qs::ComObject<CQSFileBrowserEx, IFileBrowserEx>
{
public:
    static constexpr const IID* kDispatchInterfaces[] = {&IID_IFileBrowserEx, &IID_IFileBrowser};

    // IFileBrowser
    STDMETHODIMP GetDrives(SAFEARRAY** Drives) noexcept override;
    STDMETHODIMP EnumFolder(BSTR folder, SAFEARRAY** items) noexcept override;
    STDMETHODIMP ResolveSymlink(BSTR from, BSTR* to) noexcept override;
    STDMETHODIMP DriveType(BSTR drive, LONG* drive_type) noexcept override;
    STDMETHODIMP DriveSize(BSTR drive, double* drive_size) noexcept override;
    STDMETHODIMP DriveFreeSpace(BSTR drive, double* free_space) noexcept override;
    STDMETHODIMP DriveFileSystem(BSTR drive, BSTR* file_system) noexcept override;
    STDMETHODIMP ItemType(BSTR item_path, LONG* item_type) noexcept override;
    STDMETHODIMP ItemAttributes(BSTR item_path, LONG* attributes) noexcept override;
    STDMETHODIMP FileSize(BSTR file_path, double* file_size) noexcept override;
    STDMETHODIMP FileCreation(BSTR file_path, DATE* creation_time) noexcept override;
    STDMETHODIMP FileAccess(BSTR file_path, DATE* access_time) noexcept override;
    STDMETHODIMP FileModification(BSTR file_path, DATE* modification_time) noexcept override;
    STDMETHODIMP HardLinkCount(BSTR item_path, LONG* link_count) noexcept override;
    STDMETHODIMP FolderSize(BSTR folder_path, VARIANT_BOOL recursive, double* folder_size) noexcept override;
    STDMETHODIMP FolderFileCount(BSTR folder_path, VARIANT_BOOL recursive, LONG* file_count) noexcept override;
    STDMETHODIMP FileLongPath(BSTR file_path, BSTR* long_path) noexcept override;
    STDMETHODIMP FileShortPath(BSTR file_path, BSTR* short_path) noexcept override;
    // IFileBrowserEx
    STDMETHODIMP GetShellSpecialFolder(LONG folder_clsid, BSTR* folder_path) noexcept override;
    STDMETHODIMP EnumUserSIDs(SAFEARRAY** user_sids) noexcept override;
    STDMETHODIMP GetUserNameBySID(BSTR sid, BSTR* user_name) noexcept override;
    STDMETHODIMP GetProfileList(SAFEARRAY** profile_subkeys) noexcept override;
    STDMETHODIMP GetProfileImagePath(BSTR profile_subkey, BSTR* image_path) noexcept override;
    STDMETHODIMP GetProfileUserName(BSTR profile_subkey, BSTR* user_name) noexcept override;
    STDMETHODIMP GetAllTempPathsForUser(BSTR user_sid, SAFEARRAY** temp_paths) noexcept override;
    STDMETHODIMP GetShellSpecialFolderForUser(LONG folder_clsid, BSTR user_sid, BSTR* folder_path) noexcept override;
};
