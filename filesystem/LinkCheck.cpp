#include "filesystem/LinkCheck.h"

#include <string>

#include "QSFramework/com/HResult.h"
#include "QSFramework/com/Handles.h"
#include "filesystem/LinkRules.h"

namespace qs
{
namespace
{

HRESULT FinalPathOf(HANDLE handle, std::wstring& path)
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;)
    {
        const DWORD length = ::GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        RETURN_LAST_ERROR_IF(length == 0);
        if (length < buffer.size())
        {
            buffer.resize(length);
            path = std::move(buffer);
            return S_OK;
        }
        buffer.resize(length);
    }
}

HRESULT FullPathOf(const wchar_t* path, std::wstring& full)
{
    // Win32 keeps a "\\?\" path as it is written (Wine would drop a trailing dot from it).
    if (std::wstring_view(path).starts_with(L"\\\\?\\"))
    {
        full = path;
        return S_OK;
    }
    const DWORD needed = ::GetFullPathNameW(path, 0, nullptr, nullptr);
    RETURN_LAST_ERROR_IF(needed == 0);
    full.assign(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(path, needed, full.data(), nullptr);
    RETURN_LAST_ERROR_IF(length == 0 || length >= needed);
    full.resize(length);
    return S_OK;
}

// The name the path's entry has in its folder, as the folder lists it (a short name in the path
// comes back long; a link comes back as the link's own name).
HRESULT EntryNameOf(const wchar_t* path, std::wstring& name)
{
    WIN32_FIND_DATAW entry{};
    const UniqueFind find(::FindFirstFileW(path, &entry));
    RETURN_LAST_ERROR_IF(!find);
    name = entry.cFileName;
    return S_OK;
}

// Opened for nothing but questions; a folder too.
UniqueFile OpenForQuery(const std::wstring& path)
{
    return UniqueFile(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) noexcept
{
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

// A name that ends with a dot or a space compares equal, by final path, to the entry without them
// ("x." and "x"). The entries of the folder that compare equal to it must be other files.
HRESULT CheckLookAlikeEntries(const std::wstring& folder, const std::wstring& name, HANDLE fileHandle)
{
    // The file's identity (volume and index) costs a volume query under Wine: only this rare case
    // asks for it.
    BY_HANDLE_FILE_INFORMATION file{};
    RETURN_IF_WIN32_BOOL_FALSE(::GetFileInformationByHandle(fileHandle, &file));
    const std::wstring extendedFolder = ExtendedLengthPath(folder);
    const std::wstring prefix = extendedFolder.ends_with(L'\\') ? extendedFolder : extendedFolder + L'\\';
    WIN32_FIND_DATAW entry{};
    const UniqueFind find(::FindFirstFileW((prefix + L"*").c_str(), &entry));
    RETURN_LAST_ERROR_IF(!find);
    const std::wstring comparable = ComparableFinalPath(name);
    do
    {
        const std::wstring other = entry.cFileName;
        if (other == name || other == L"." || other == L".." || ComparableFinalPath(other) != comparable)
            continue;
        const UniqueFile handle = OpenForQuery(prefix + other);
        BY_HANDLE_FILE_INFORMATION otherInfo{};
        if (handle && ::GetFileInformationByHandle(handle.Get(), &otherInfo) && SameFile(otherInfo, file))
            return kErrorPathIsLink;
    } while (::FindNextFileW(find.Get(), &entry));
    return S_OK;
}

// Under Wine a Unix symbolic link to a file carries no reparse attribute, but the handle's final
// path is where the link points. The path names the file itself when the handle's final path is
// the full path as written (the usual case, which costs no other call) or else, for a path through
// a linked folder, a short name or other case, the final path of the path's folder followed by the
// path's own entry name.
HRESULT CheckPathReachesItsOwnEntry(const wchar_t* path, HANDLE file)
{
    std::wstring fileFinal;
    if (FAILED(FinalPathOf(file, fileFinal)))
        return S_OK; // a file system that cannot say; the handle's attributes have been checked
    std::wstring full;
    RETURN_IF_FAILED(FullPathOf(path, full));
    const FolderAndName named = SplitFolderAndName(full);
    if (!FinalPathIsNamedEntry(fileFinal, named.folder, named.name))
    {
        std::wstring name;
        RETURN_IF_FAILED(EntryNameOf(path, name));
        const UniqueFile folderHandle = OpenForQuery(named.folder);
        RETURN_LAST_ERROR_IF(!folderHandle);
        std::wstring folderFinal;
        RETURN_IF_FAILED(FinalPathOf(folderHandle.Get(), folderFinal));
        if (!FinalPathIsNamedEntry(fileFinal, folderFinal, name))
            return kErrorPathIsLink;
    }
    return EndsWithDotOrSpace(named.name) ? CheckLookAlikeEntries(named.folder, named.name, file) : S_OK;
}

} // namespace

HRESULT CheckFileHasOneName(const wchar_t* path, HANDLE file) noexcept
{
    return GuardedCall([&]() -> HRESULT {
        FILE_ATTRIBUTE_TAG_INFO attributes{};
        RETURN_IF_WIN32_BOOL_FALSE(
            ::GetFileInformationByHandleEx(file, FileAttributeTagInfo, &attributes, sizeof(attributes)));
        if (attributes.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return kErrorPathIsLink;
        // A link to a file with several names is a link first.
        RETURN_IF_FAILED(CheckPathReachesItsOwnEntry(path, file));
        FILE_STANDARD_INFO standard{};
        RETURN_IF_WIN32_BOOL_FALSE(::GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof(standard)));
        return standard.NumberOfLinks > 1 ? kErrorFileHasOtherNames : S_OK;
    });
}

HRESULT CheckPathHasOneName(const wchar_t* path) noexcept
{
    const UniqueFile file(::CreateFileW(path, FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    RETURN_LAST_ERROR_IF(!file);
    return CheckFileHasOneName(path, file.Get());
}

} // namespace qs
