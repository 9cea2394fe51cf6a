#include "filesystem/OverwriteIo.h"

#include <cstdlib>

#include "filesystem/VolumeHelpers.h"

namespace qs
{

DWORD CFileOverwriteIo::FileAttributes(const wchar_t* path) { return ::GetFileAttributesW(path); }

BOOL CFileOverwriteIo::FileSize(HANDLE file, ULONGLONG& size)
{
    LARGE_INTEGER value{};
    if (!::GetFileSizeEx(file, &value))
        return FALSE;
    size = static_cast<ULONGLONG>(value.QuadPart);
    return TRUE;
}

BOOL CFileOverwriteIo::MovePointer(HANDLE file, ULONGLONG offset)
{
    LARGE_INTEGER distance{};
    distance.QuadPart = static_cast<LONGLONG>(offset);
    return ::SetFilePointerEx(file, distance, nullptr, FILE_BEGIN);
}

BOOL CFileOverwriteIo::Read(HANDLE file, void* buffer, DWORD size, DWORD& read)
{
    read = 0;
    return ::ReadFile(file, buffer, size, &read, nullptr);
}

BOOL CFileOverwriteIo::Write(HANDLE file, const void* data, DWORD size, DWORD& written)
{
    written = 0;
    return ::WriteFile(file, data, size, &written, nullptr);
}

BOOL CFileOverwriteIo::Flush(HANDLE file) { return ::FlushFileBuffers(file); }

BOOL CFileOverwriteIo::QueryAllocatedRanges(HANDLE file, const FILE_ALLOCATED_RANGE_BUFFER& span,
                                            FILE_ALLOCATED_RANGE_BUFFER* ranges, DWORD rangesBytes, DWORD& returned)
{
    returned = 0;
    FILE_ALLOCATED_RANGE_BUFFER query = span;
    return ::DeviceIoControl(file, FSCTL_QUERY_ALLOCATED_RANGES, &query, sizeof(query), ranges, rangesBytes, &returned,
                             nullptr);
}

UniqueFile CFileOverwriteIo::OpenVolume(const wchar_t* device)
{
    return UniqueFile(::CreateFileW(device, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    0, nullptr));
}

HRESULT CFileOverwriteIo::ClusterSize(const wchar_t* path, DWORD& clusterSize) { return GetClusterSize(path, clusterSize); }

void CFileOverwriteIo::SeedRandom() { std::srand(::GetTickCount()); }

unsigned CFileOverwriteIo::NextRandom() { return static_cast<unsigned>(std::rand()); }

IOverwriteIo& SystemOverwriteIo() noexcept
{
    static CFileOverwriteIo io;
    return io;
}

} // namespace qs
