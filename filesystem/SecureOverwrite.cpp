#include "filesystem/SecureOverwrite.h"

#include <winioctl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "QSFramework/com/HResult.h"
#include "filesystem/LinkCheck.h"
#include "filesystem/VolumeHelpers.h"
#include "filesystem/VolumeRules.h"

namespace qs
{
namespace
{

BYTE RandomByte(IPatternSource& pattern) { return static_cast<BYTE>(pattern.NextRandom() % 256); }

// FSCTL_QUERY_ALLOCATED_RANGES over span into rangesBytes bytes of ranges. Fails with
// ERROR_MORE_DATA, having filled what fits, when more ranges lie in the span.
BOOL QueryAllocatedRanges(HANDLE file, const FILE_ALLOCATED_RANGE_BUFFER& span, FILE_ALLOCATED_RANGE_BUFFER* ranges,
                          DWORD rangesBytes, DWORD& returned, IFileSystemApi& fs)
{
    returned = 0;
    return fs.DeviceControl(file, FSCTL_QUERY_ALLOCATED_RANGES, &span, sizeof(span), ranges, rangesBytes, &returned);
}

HRESULT OverwriteRangesFrom(HANDLE file, FILE_ALLOCATED_RANGE_BUFFER& span, ULONGLONG size, BYTE value, bool& moreData,
                            bool& done, IFileSystemApi& fs)
{
    FILE_ALLOCATED_RANGE_BUFFER ranges[kAllocatedRangesPerQuery] = {};
    DWORD returned = 0;
    if (!QueryAllocatedRanges(file, span, ranges, sizeof(ranges), returned, fs))
    {
        if (::GetLastError() != ERROR_MORE_DATA)
            return HResultFromLastError();
        moreData = true;
    }
    const DWORD count = std::min<DWORD>(returned / sizeof(FILE_ALLOCATED_RANGE_BUFFER), kAllocatedRangesPerQuery);
    done = count == 0;
    for (DWORD i = 0; i < count; ++i)
    {
        const ULONGLONG offset = static_cast<ULONGLONG>(ranges[i].FileOffset.QuadPart);
        const ULONGLONG length = static_cast<ULONGLONG>(ranges[i].Length.QuadPart);
        RETURN_IF_FAILED(OverwriteRange(file, offset, length, value, fs));
        const ULONGLONG end = offset + length;
        span.FileOffset.QuadPart = static_cast<LONGLONG>(end);
        span.Length.QuadPart = static_cast<LONGLONG>(end < size ? size - end : 0);
    }
    return S_OK;
}

// A compressed file is rewritten in place, its drive's volume held open meanwhile.
HRESULT RewriteCompressedFile(const wchar_t* path, HANDLE file, ULONGLONG size, IFileSystemApi& fs,
                              IPatternSource& pattern)
{
    RETURN_HR_IF(E_FAIL, !path || !*path);
    const UniqueFile volume =
        fs.OpenExisting(DriveDevicePath(path[0]).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0);
    RETURN_HR_IF(E_FAIL, !volume);
    DWORD clusterSize = 0;
    RETURN_IF_FAILED(GetClusterSize(path, clusterSize, fs));
    const DWORD blockSize = clusterSize * kRewriteBlockClusters;
    for (int pass = 0; pass < kOverwritePasses; ++pass)
        RETURN_IF_FAILED(RewriteBlocks(file, size, blockSize, RandomByte(pattern), fs));
    return S_OK;
}

HRESULT OverwriteOpenFile(const wchar_t* path, HANDLE file, IFileSystemApi& fs, IPatternSource& pattern)
{
    RETURN_HR_IF(E_FAIL, file == INVALID_HANDLE_VALUE || file == nullptr);
    const DWORD attributes = fs.FileAttributes(path);
    RETURN_LAST_ERROR_IF(attributes == INVALID_FILE_ATTRIBUTES);
    ULONGLONG size = 0;
    RETURN_HR_IF(E_FAIL, !fs.FileSize(file, size));
    pattern.SeedRandom();
    const BYTE passBytes[kOverwritePasses] = {kFirstPassByte, kSecondPassByte, RandomByte(pattern)};
    if (attributes & FILE_ATTRIBUTE_SPARSE_FILE)
    {
        for (const BYTE value : passBytes)
            RETURN_IF_FAILED(OverwriteAllocatedRanges(file, size, value, fs));
    }
    else if (attributes & FILE_ATTRIBUTE_COMPRESSED)
    {
        RETURN_IF_FAILED(RewriteCompressedFile(path, file, size, fs, pattern));
    }
    else
    {
        for (const BYTE value : passBytes)
            RETURN_IF_FAILED(OverwriteRange(file, 0, size, value, fs));
    }
    RETURN_IF_WIN32_BOOL_FALSE(fs.Flush(file));
    return S_OK;
}

} // namespace

HRESULT MarkForDeletion(HANDLE file) noexcept
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    RETURN_IF_WIN32_BOOL_FALSE(
        ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof(disposition)));
    return S_OK;
}

HRESULT OpenFileForShredding(const wchar_t* path, UniqueFile& file) noexcept
{
    file.Reset(
        ::CreateFileW(path, kShredFileAccess, kShredFileShare, nullptr, OPEN_EXISTING, kShredFileFlags, nullptr));
    if (!file)
        return E_FAIL;
    HRESULT hr = CheckFileHasOneName(path, file.Get());
    // A file that cannot be deleted (read-only) cannot be shredded, as if it could not be opened.
    if (SUCCEEDED(hr) && FAILED(MarkForDeletion(file.Get())))
        hr = E_FAIL;
    if (FAILED(hr))
    {
        file.Reset(); // not marked: the file stays as it was
        return hr;
    }
    // What the checks left in the thread's last error is no outcome of the overwrite that follows.
    ::SetLastError(ERROR_SUCCESS);
    return S_OK;
}

HRESULT ShredFile(const wchar_t* path, IFileSystemApi& fs, IPatternSource& pattern) noexcept
{
    UniqueFile file;
    RETURN_IF_FAILED(OpenFileForShredding(path, file));
    const HRESULT result = OverwriteFile(path, file.Get(), fs, pattern);
    file.Reset(); // deletes the file, overwritten or not
    return result;
}

HRESULT ShredFileIfPresent(const wchar_t* path, IFileSystemApi& fs, IPatternSource& pattern) noexcept
{
    if (fs.FileAttributes(path) == INVALID_FILE_ATTRIBUTES)
        return S_OK;
    UniqueFile file;
    if (FAILED(OpenFileForShredding(path, file)))
        return S_OK;
    const HRESULT result = OverwriteFile(path, file.Get(), fs, pattern);
    file.Reset();
    if (FAILED(result))
        return S_OK;
    const DWORD error = ::GetLastError();
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)
        return HResultFromWin32(error);
    return S_OK;
}

HRESULT OverwriteFile(const wchar_t* path, HANDLE file, IFileSystemApi& fs, IPatternSource& pattern) noexcept
{
    return GuardedCall([&] { return OverwriteOpenFile(path, file, fs, pattern); });
}

HRESULT OverwriteRange(HANDLE file, ULONGLONG offset, ULONGLONG length, BYTE value, IFileSystemApi& fs) noexcept
{
    BYTE block[kOverwriteBlockSize];
    std::memset(block, value, sizeof(block));
    RETURN_IF_WIN32_BOOL_FALSE(fs.MovePointer(file, offset));
    ULONGLONG done = 0;
    while (done + kOverwriteBlockSize <= length)
    {
        DWORD written = 0;
        RETURN_IF_WIN32_BOOL_FALSE(fs.Write(file, block, kOverwriteBlockSize, written));
        RETURN_HR_IF(E_FAIL, written == 0);
        done += written;
    }
    if (done >= length)
        return done == length ? S_OK : E_FAIL;
    DWORD written = 0;
    RETURN_IF_WIN32_BOOL_FALSE(fs.Write(file, block, static_cast<DWORD>(length - done), written));
    RETURN_HR_IF(E_FAIL, done + written != length);
    return S_OK;
}

HRESULT OverwriteAllocatedRanges(HANDLE file, ULONGLONG size, BYTE value, IFileSystemApi& fs) noexcept
{
    FILE_ALLOCATED_RANGE_BUFFER span{};
    span.FileOffset.QuadPart = 0;
    span.Length.QuadPart = static_cast<LONGLONG>(size);
    bool moreData = false;
    for (;;)
    {
        bool done = false;
        RETURN_IF_FAILED(OverwriteRangesFrom(file, span, size, value, moreData, done, fs));
        // Once the file system has said there is more, it is asked until it answers with nothing;
        // an empty span has nothing left to ask about.
        if (done || !moreData || span.Length.QuadPart == 0)
            return S_OK;
    }
}

HRESULT RewriteBlocks(HANDLE file, ULONGLONG size, DWORD blockSize, BYTE addend, IFileSystemApi& fs) noexcept
{
    return GuardedCall([&]() -> HRESULT {
        std::vector<BYTE> block(blockSize);
        ULONGLONG readPosition = 0;
        ULONGLONG writePosition = 0;
        while (writePosition < size)
        {
            RETURN_IF_WIN32_BOOL_FALSE(fs.MovePointer(file, readPosition));
            DWORD read = 0;
            RETURN_IF_WIN32_BOOL_FALSE(fs.Read(file, block.data(), blockSize, read));
            for (DWORD i = 0; i < read; ++i)
                block[i] = static_cast<BYTE>(block[i] + addend);
            readPosition += read;
            RETURN_IF_WIN32_BOOL_FALSE(fs.MovePointer(file, writePosition));
            DWORD written = 0;
            RETURN_IF_WIN32_BOOL_FALSE(fs.Write(file, block.data(), read, written));
            RETURN_HR_IF(E_FAIL, written == 0);
            writePosition += written;
        }
        return S_OK;
    });
}

} // namespace qs
