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

// How a file to be shredded is opened: read and write, not shared, existing only, written through,
// deleted when the handle closes.
constexpr DWORD kShredFileAccess = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kShredFileShare = 0;
constexpr DWORD kShredFileFlags = FILE_FLAG_WRITE_THROUGH | FILE_FLAG_DELETE_ON_CLOSE;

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

// Opens path as a file to be shredded; empty when it cannot be opened (the last error says why).
UniqueFile OpenFileForShredding(const wchar_t* path) noexcept;

// Overwrites path and deletes it. E_FAIL when it cannot be opened (read-only, locked, missing), and
// the file stays; otherwise the file is deleted and the result is the overwrite's.
HRESULT ShredFile(const wchar_t* path, IFileSystemApi& fs = SystemFileSystemApi(),
                  IPatternSource& pattern = SystemPatternSource()) noexcept;

// As ShredFile, for cleaners that pass over what they cannot shred: S_OK when path is missing or
// cannot be opened (it stays) and when the overwrite fails (the file is deleted all the same). After
// a successful overwrite, an access-denied or sharing-violation last error is returned as an
// HRESULT.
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
