#pragma once
// Everything the secure overwrite asks of the system, behind one small interface: the file's
// attributes and size, moving, reading and writing through its handle, the allocated ranges of a
// sparse file, the drive and cluster size of a compressed one, and the random pattern. Members
// behave as the Win32 calls they are named after: a failure returns FALSE (or an empty handle, or
// INVALID_FILE_ATTRIBUTES) and leaves its reason in the thread's last error.
#include <windows.h>
#include <winioctl.h>

#include "QSFramework/com/Handles.h"

namespace qs
{

class IOverwriteIo
{
public:
    // GetFileAttributesW.
    virtual DWORD FileAttributes(const wchar_t* path) = 0;
    // GetFileSizeEx.
    virtual BOOL FileSize(HANDLE file, ULONGLONG& size) = 0;
    // SetFilePointerEx from the start of the file.
    virtual BOOL MovePointer(HANDLE file, ULONGLONG offset) = 0;
    // ReadFile and WriteFile, synchronous.
    virtual BOOL Read(HANDLE file, void* buffer, DWORD size, DWORD& read) = 0;
    virtual BOOL Write(HANDLE file, const void* data, DWORD size, DWORD& written) = 0;
    // FlushFileBuffers.
    virtual BOOL Flush(HANDLE file) = 0;
    // FSCTL_QUERY_ALLOCATED_RANGES over span into rangesBytes bytes of ranges. Fails with
    // ERROR_MORE_DATA, having filled what fits, when more ranges lie in the span.
    virtual BOOL QueryAllocatedRanges(HANDLE file, const FILE_ALLOCATED_RANGE_BUFFER& span,
                                      FILE_ALLOCATED_RANGE_BUFFER* ranges, DWORD rangesBytes, DWORD& returned) = 0;
    // The volume device ("\\.\C:") opened for reading, shared for reading and writing.
    virtual UniqueFile OpenVolume(const wchar_t* device) = 0;
    // The cluster size of the volume holding path (GetClusterSize).
    virtual HRESULT ClusterSize(const wchar_t* path, DWORD& clusterSize) = 0;
    // The pattern source: reseeded once per overwrite, then drawn from.
    virtual void SeedRandom() = 0;
    virtual unsigned NextRandom() = 0;

protected:
    ~IOverwriteIo() = default;
};

// The running system: each member calls the Win32 function it is named after, the random pattern
// comes from the C run-time generator seeded with the tick count. Tests derive from it to watch or
// replace single members.
class CFileOverwriteIo : public IOverwriteIo
{
public:
    virtual ~CFileOverwriteIo() = default;

    DWORD FileAttributes(const wchar_t* path) override;
    BOOL FileSize(HANDLE file, ULONGLONG& size) override;
    BOOL MovePointer(HANDLE file, ULONGLONG offset) override;
    BOOL Read(HANDLE file, void* buffer, DWORD size, DWORD& read) override;
    BOOL Write(HANDLE file, const void* data, DWORD size, DWORD& written) override;
    BOOL Flush(HANDLE file) override;
    BOOL QueryAllocatedRanges(HANDLE file, const FILE_ALLOCATED_RANGE_BUFFER& span, FILE_ALLOCATED_RANGE_BUFFER* ranges,
                              DWORD rangesBytes, DWORD& returned) override;
    UniqueFile OpenVolume(const wchar_t* device) override;
    HRESULT ClusterSize(const wchar_t* path, DWORD& clusterSize) override;
    void SeedRandom() override;
    unsigned NextRandom() override;
};

// The running system's overwrite calls.
IOverwriteIo& SystemOverwriteIo() noexcept;

} // namespace qs
