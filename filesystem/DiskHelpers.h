#pragma once
// What lies under a volume: the physical disks it spans, what each disk says about itself in its
// ATA identify data, and whether the volume sits on a solid-state disk.
#include <windows.h>

#include <set>

#include "filesystem/FileSystemApi.h"
#include "filesystem/VolumeRules.h"

namespace qs
{

// The disk extents query starts with room for one extent and grows by four extents at a time.
constexpr DWORD kDiskExtentsFirstBufferSize = 32;
constexpr DWORD kDiskExtentsBufferGrowth = 96;

// The numbers of the physical disks the volume device (such as "\\.\C:") spans. S_OK, the failing
// call's error as an HRESULT, or E_UNEXPECTED when the disks answer with nothing.
HRESULT GetVolumeDiskNumbers(const wchar_t* volumeDevice, std::set<DWORD>& diskNumbers,
                             IFileSystemApi& api = SystemFileSystemApi());

// Reads the identity of a physical disk. A disk that does not answer the identify command leaves
// the texts empty, MajorVersion 1 and RotationRate 0; one that does not give its geometry leaves
// Geometry zero. Neither is a failure: the result is always 0.
DWORD GetDriveIdentity(DWORD diskNumber, DriveIdentity& identity, IFileSystemApi& api = SystemFileSystemApi());

// True when one of the disks under the drive ("C", "C:", "C:\" or a volume device path) reports a
// non-rotating medium. False when the drive is empty, its disks cannot be found, or no disk answers
// so.
bool IsVolumeOnSolidStateDisk(const wchar_t* drive, IFileSystemApi& api = SystemFileSystemApi());

} // namespace qs
