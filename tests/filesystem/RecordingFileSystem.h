#pragma once
// The running system's file-system calls as the secure overwrite makes them, watched: every move,
// read, write, flush, range query and volume open is written down as one line, so a test sees each
// pass as the file saw it. A test can also fix the random draws (it is the overwrite's pattern
// source too), add sparse or compressed to the file's attributes, answer the allocated range
// queries from a list of its own, give the volume a cluster size, and make single calls fail.
#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "FileSystemTestSupport.h"
#include "filesystem/FileSystemApi.h"
#include "filesystem/OverwritePattern.h"

namespace qs::test
{

struct AllocatedRange
{
    ULONGLONG offset;
    ULONGLONG length;
};

class RecordingFileSystem : public CSystemFileSystemApi, public IPatternSource
{
public:
    // Settings a test changes before the run.
    DWORD extraAttributes = 0;
    std::deque<unsigned> randomDraws;                     // used first, then the C run-time generator
    std::optional<std::vector<AllocatedRange>> allocated; // answers the range queries when set
    DWORD queryError = ERROR_SUCCESS;                     // fails every range query when set
    std::optional<DWORD> clusterSize;                     // the volume's, instead of the real one, when set
    DWORD volumePathError = ERROR_SUCCESS;                // fails the volume path query when set
    DWORD freeSpaceError = ERROR_SUCCESS;                 // fails the free-space query when set
    bool volumeOpens = true;
    // Called after each write with its number (from 1); may change the outcome.
    std::function<BOOL(int, DWORD& written)> afterWrite;
    DWORD lastErrorAfterFlush = ERROR_SUCCESS;

    // What happened.
    std::vector<std::string> events;
    std::vector<unsigned> drawn;

    DWORD FileAttributes(const wchar_t* path) override
    {
        const DWORD attributes = CSystemFileSystemApi::FileAttributes(path);
        return attributes == INVALID_FILE_ATTRIBUTES ? attributes : attributes | extraAttributes;
    }

    BOOL MovePointer(HANDLE file, ULONGLONG offset) override
    {
        events.push_back("move " + std::to_string(offset));
        return CSystemFileSystemApi::MovePointer(file, offset);
    }

    BOOL Read(HANDLE file, void* buffer, DWORD size, DWORD& read) override
    {
        const BOOL ok = CSystemFileSystemApi::Read(file, buffer, size, read);
        events.push_back("read " + std::to_string(read));
        return ok;
    }

    BOOL Write(HANDLE file, const void* data, DWORD size, DWORD& written) override
    {
        events.push_back("write " + std::to_string(size) + Pattern(static_cast<const BYTE*>(data), size));
        BOOL ok = CSystemFileSystemApi::Write(file, data, size, written);
        ++m_writes;
        if (ok && afterWrite)
            ok = afterWrite(m_writes, written);
        return ok;
    }

    BOOL Flush(HANDLE file) override
    {
        events.push_back("flush");
        const BOOL ok = CSystemFileSystemApi::Flush(file);
        if (ok && lastErrorAfterFlush != ERROR_SUCCESS)
            ::SetLastError(lastErrorAfterFlush);
        return ok;
    }

    BOOL DeviceControl(HANDLE device, DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                       DWORD* returned) override
    {
        if (code != FSCTL_QUERY_ALLOCATED_RANGES || inSize != sizeof(FILE_ALLOCATED_RANGE_BUFFER))
            return CSystemFileSystemApi::DeviceControl(device, code, in, inSize, out, outSize, returned);
        const auto& span = *static_cast<const FILE_ALLOCATED_RANGE_BUFFER*>(in);
        events.push_back("query " + std::to_string(span.FileOffset.QuadPart) + "+" +
                         std::to_string(span.Length.QuadPart));
        if (queryError != ERROR_SUCCESS)
        {
            *returned = 0;
            ::SetLastError(queryError);
            return FALSE;
        }
        if (!allocated)
            return CSystemFileSystemApi::DeviceControl(device, code, in, inSize, out, outSize, returned);
        return AnswerFromList(span, static_cast<FILE_ALLOCATED_RANGE_BUFFER*>(out), outSize, *returned);
    }

    // The overwrite opens nothing but the volume of a compressed file through the seam.
    UniqueFile OpenExisting(const wchar_t* path, DWORD access, DWORD share, DWORD flags) override
    {
        events.push_back("volume " + Narrow(path));
        if (!volumeOpens)
        {
            ::SetLastError(ERROR_ACCESS_DENIED);
            return UniqueFile();
        }
        return CSystemFileSystemApi::OpenExisting(path, access, share, flags);
    }

    BOOL VolumePathName(const wchar_t* path, wchar_t* volume, DWORD volumeSize) override
    {
        if (volumePathError != ERROR_SUCCESS)
        {
            ::SetLastError(volumePathError);
            return FALSE;
        }
        return CSystemFileSystemApi::VolumePathName(path, volume, volumeSize);
    }

    BOOL DiskFreeSpace(const wchar_t* root, DWORD* sectorsPerCluster, DWORD* bytesPerSector, DWORD* freeClusters,
                       DWORD* totalClusters) override
    {
        if (freeSpaceError != ERROR_SUCCESS)
        {
            ::SetLastError(freeSpaceError);
            return FALSE;
        }
        if (!clusterSize)
            return CSystemFileSystemApi::DiskFreeSpace(root, sectorsPerCluster, bytesPerSector, freeClusters,
                                                       totalClusters);
        *sectorsPerCluster = 1;
        *bytesPerSector = *clusterSize;
        *freeClusters = 0;
        *totalClusters = 0;
        return TRUE;
    }

    void SeedRandom() override { m_runtime.SeedRandom(); }

    unsigned NextRandom() override
    {
        unsigned value = 0;
        if (randomDraws.empty())
        {
            value = m_runtime.NextRandom();
        }
        else
        {
            value = randomDraws.front();
            randomDraws.pop_front();
        }
        drawn.push_back(value);
        return value;
    }

private:
    // " x63" when every byte is 0x63, " mixed" otherwise.
    static std::string Pattern(const BYTE* data, DWORD size)
    {
        if (size == 0)
            return "";
        for (DWORD i = 1; i < size; ++i)
        {
            if (data[i] != data[0])
                return " mixed";
        }
        char text[8];
        std::snprintf(text, sizeof(text), " x%02X", data[0]);
        return text;
    }

    // As a file system does: the parts of the listed ranges inside the span, as many as fit, and
    // ERROR_MORE_DATA when some are left over.
    BOOL AnswerFromList(const FILE_ALLOCATED_RANGE_BUFFER& span, FILE_ALLOCATED_RANGE_BUFFER* ranges, DWORD rangesBytes,
                        DWORD& returned)
    {
        const ULONGLONG begin = static_cast<ULONGLONG>(span.FileOffset.QuadPart);
        const ULONGLONG end = begin + static_cast<ULONGLONG>(span.Length.QuadPart);
        const DWORD capacity = rangesBytes / sizeof(FILE_ALLOCATED_RANGE_BUFFER);
        DWORD count = 0;
        for (const AllocatedRange& range : *allocated)
        {
            const ULONGLONG from = std::max(range.offset, begin);
            const ULONGLONG to = std::min(range.offset + range.length, end);
            if (from >= to)
                continue;
            if (count == capacity)
            {
                returned = count * sizeof(FILE_ALLOCATED_RANGE_BUFFER);
                ::SetLastError(ERROR_MORE_DATA);
                return FALSE;
            }
            ranges[count].FileOffset.QuadPart = static_cast<LONGLONG>(from);
            ranges[count].Length.QuadPart = static_cast<LONGLONG>(to - from);
            ++count;
        }
        returned = count * sizeof(FILE_ALLOCATED_RANGE_BUFFER);
        return TRUE;
    }

    CRuntimePatternSource m_runtime;
    int m_writes = 0;
};

} // namespace qs::test
