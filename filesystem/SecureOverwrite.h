#pragma once
// Overwrites a file in place three times before the system deletes it. The overwrite follows the
// file's on-disk form: a sparse file only where storage is allocated, a compressed file block by
// block with altered content, any other file from start to end with two fixed bytes and a random
// one.
#include <windows.h>

#include "QSFramework/com/Handles.h"
#include "filesystem/FileSystemApi.h"
#include "filesystem/OverwritePattern.h"

namespace qs
{

// How a file to be shredded is opened: read, write and delete, not shared, existing only, written
// through, the name itself rather than where a reparse point leads. Once the handle is known to hold
// a file with this one name (LinkCheck.h), it is marked for deletion (MarkForDeletion), so the file
// goes when the handle closes. The file is not opened delete-on-close: a file refused then would be
// deleted all the same, and under Wine a Unix link's target with it.
constexpr DWORD kShredFileAccess = GENERIC_READ | GENERIC_WRITE | DELETE;
constexpr DWORD kShredFileShare = 0;
constexpr DWORD kShredFileFlags = FILE_FLAG_WRITE_THROUGH | FILE_FLAG_OPEN_REPARSE_POINT;

// Plain files and allocated ranges are written in blocks of this size, the rest in one write.
constexpr DWORD kOverwriteBlockSize = 1024;
// The bytes of the first two passes (each other's complement); the third writes a random byte.
constexpr BYTE kFirstPassByte = 0x63;
constexpr BYTE kSecondPassByte = 0x9C;
constexpr int kOverwritePasses = 3;
// A sparse file's allocated ranges are asked for this many at a time.
constexpr DWORD kAllocatedRangesPerQuery = 5;
// A compressed file is rewritten in blocks of this many clusters.
constexpr DWORD kRewriteBlockClusters = 16;

// Marks the file open as handle (opened with DELETE access) to be deleted when the handle closes.
HRESULT MarkForDeletion(HANDLE file) noexcept;

// Opens path as a file to be shredded and marks it for deletion. E_FAIL when it cannot be opened;
// kErrorPathIsLink or kErrorFileHasOtherNames (LinkCheck.h) for a link or a file with more than one
// name, which is closed again untouched; the error of a check or mark that could not be made.
HRESULT OpenFileForShredding(const wchar_t* path, UniqueFile& file) noexcept;

// Overwrites path and deletes it. E_FAIL when it cannot be opened (read-only, locked, missing), and
// the file stays; a link or a file with more than one name stays untouched, with the refusal of
// OpenFileForShredding; otherwise the file is deleted and the result is the overwrite's.
HRESULT ShredFile(const wchar_t* path, IFileSystemApi& fs = SystemFileSystemApi(),
                  IPatternSource& pattern = SystemPatternSource()) noexcept;

// As ShredFile, for cleaners that pass over what they cannot shred: S_OK when path is missing,
// cannot be opened or is refused (it stays) and when the overwrite fails (the file is deleted all the
// same). After a successful overwrite, an access-denied or sharing-violation last error is returned
// as an HRESULT.
HRESULT ShredFileIfPresent(const wchar_t* path, IFileSystemApi& fs = SystemFileSystemApi(),
                           IPatternSource& pattern = SystemPatternSource()) noexcept;

// The three passes over the file open as handle, then a flush. S_OK or the first failure.
HRESULT OverwriteFile(const wchar_t* path, HANDLE file, IFileSystemApi& fs = SystemFileSystemApi(),
                      IPatternSource& pattern = SystemPatternSource()) noexcept;

// One pass of each method.
// Writes value over length bytes from offset, in blocks of kOverwriteBlockSize and one last write.
HRESULT OverwriteRange(HANDLE file, ULONGLONG offset, ULONGLONG length, BYTE value, IFileSystemApi& fs) noexcept;
// Writes value over every allocated range of the first size bytes.
HRESULT OverwriteAllocatedRanges(HANDLE file, ULONGLONG size, BYTE value, IFileSystemApi& fs) noexcept;
// Reads back the first size bytes blockSize at a time and writes each byte back plus addend.
HRESULT RewriteBlocks(HANDLE file, ULONGLONG size, DWORD blockSize, BYTE addend, IFileSystemApi& fs) noexcept;

} // namespace qs
