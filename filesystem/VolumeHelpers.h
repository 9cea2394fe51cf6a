#pragma once
// What the tools ask about volumes: the file system and whether it is supported, whether a drive is
// a floppy, the cluster size, free space and cluster counts, and a handle for reading the volume.
// Every helper is stateless. Each takes the system calls it makes as its last argument, the running
// system's by default.
#include <windows.h>

#include "QSFramework/com/Handles.h"
#include "filesystem/FileSystemApi.h"
#include "filesystem/VolumeRules.h"

namespace qs
{

// Room for the file-system name a volume reports.
constexpr DWORD kFileSystemNameLength = MAX_PATH + 1;

// "FAT", "exFAT", "FAT32": 0; "NTFS": 1; anything else, also an unreadable volume: 2.
FileSystemKind GetFileSystemKind(const wchar_t* root, IFileSystemApi& api = SystemFileSystemApi());

// False when the volume information cannot be read or names no file system.
bool IsSupportedFileSystem(const wchar_t* root, IFileSystemApi& api = SystemFileSystemApi());

// True when the device behind the drive letter is a floppy; false when it cannot be asked.
bool IsFloppyDrive(wchar_t driveLetter, IFileSystemApi& api = SystemFileSystemApi());

// True for an "NTFS" or "CsvFS" volume; false when unreadable.
bool IsNtfsOrCsvFs(const wchar_t* root, IFileSystemApi& api = SystemFileSystemApi());

// The cluster size of the volume holding path, in bytes. E_FAIL when the volume of the path cannot
// be found; the free-space query's error as an HRESULT when it fails.
HRESULT GetClusterSize(const wchar_t* path, DWORD& clusterSize, IFileSystemApi& api = SystemFileSystemApi());

// Free bytes of the drive; 0 when they cannot be read (callers have no error channel).
double GetDriveFreeBytes(const wchar_t* root, IFileSystemApi& api = SystemFileSystemApi());

// Cluster geometry of a volume, from the NTFS volume data where the volume has it, otherwise from
// the free-space figures. Returns 0 or the failing call's Windows error code; each output may be
// null. The cluster counts are 64-bit so that volumes of more than 2^32 - 1 clusters are reported
// in full.
DWORD GetVolumeClusterInfo(const wchar_t* root, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                           ULONGLONG* freeClusters, ULONGLONG* totalClusters,
                           IFileSystemApi& api = SystemFileSystemApi());

// The volume of path (a drive root, a drive or a volume path) opened for unbuffered reading; empty
// (INVALID_HANDLE_VALUE) when it cannot be opened, the last error telling why.
UniqueFile OpenVolumeForRead(const wchar_t* path, IFileSystemApi& api = SystemFileSystemApi());

} // namespace qs
