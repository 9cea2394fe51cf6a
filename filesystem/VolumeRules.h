#pragma once
// The plain rules behind the volume and drive helpers: what a file-system name means, which
// device path a drive or volume is opened through, how ATA identify data reads as text, and how a
// byte count is shown to people. Nothing here asks the system anything.
#include <windows.h>
#include <winioctl.h>

#include <array>
#include <string>

namespace qs
{

// Selects the recycle-bin folder layout of a volume.
enum FileSystemKind : int
{
    FileSystemFatFamily = 0, // "FAT", "exFAT", "FAT32"
    FileSystemNtfs = 1,      // "NTFS"
    FileSystemOther = 2,     // any other file system, or an unreadable volume
};

// Case-insensitive; a null or empty name is FileSystemOther.
FileSystemKind FileSystemKindFromName(const wchar_t* name) noexcept;
// "FAT..." by its first three characters, or exactly "NTFS", "CsvFS", "ReFS", "exFAT", "MorvaneFS",
// ignoring case. A null or empty name is not supported.
bool IsSupportedFileSystemName(const wchar_t* name) noexcept;
// "NTFS" or "CsvFS", ignoring case.
bool IsNtfsOrCsvFsName(const wchar_t* name) noexcept;
// True when the DOS device target names a floppy ("\floppy" anywhere, ignoring case).
bool IsFloppyDeviceName(const wchar_t* target);

// "\\.\" + the letter + ":", the device of a drive.
std::wstring DriveDevicePath(wchar_t letter);
// The volume device asked for NTFS volume data: a volume name path (48 characters or more) cut to
// its first 48 characters, otherwise the device of the root's first character; empty for an empty
// root.
std::wstring ClusterInfoDevicePath(const wchar_t* root);
// The device a volume is opened through for reading: a path of at most three characters is its
// drive's device, a longer one is used as it is; empty for an empty path.
std::wstring ReadVolumeDevicePath(const wchar_t* path);
// The volume device whose disks are asked for: a drive of at most three characters is its
// upper-cased letter's device, a longer argument is already a device path; empty for an empty one.
std::wstring DiskVolumeDevicePath(const wchar_t* drive);
// "\\.\PhysicalDrive" + the disk number in decimal.
std::wstring PhysicalDrivePath(DWORD diskNumber);

// Raw ATA IDENTIFY DEVICE data: 256 little-endian 16-bit words.
constexpr size_t kIdentifyDataSize = 512;
using AtaIdentifyBlock = std::array<BYTE, kIdentifyDataSize>;

// Word numbers of the identify data fields the helpers read.
constexpr unsigned kIdentifySerialWord = 10;
constexpr unsigned kIdentifySerialWords = 10;
constexpr unsigned kIdentifyFirmwareWord = 23;
constexpr unsigned kIdentifyFirmwareWords = 4;
constexpr unsigned kIdentifyModelWord = 27;
constexpr unsigned kIdentifyModelWords = 20;
constexpr unsigned kIdentifyMajorVersionWord = 80;
constexpr unsigned kIdentifyRotationRateWord = 217;
// The rotation rate a non-rotating (solid-state) medium reports.
constexpr DWORD kSolidStateRotationRate = 1;

// What a physical disk tells about itself.
struct DriveIdentity
{
    std::wstring Model;            // words 27 to 46
    std::wstring SerialNumber;     // words 10 to 19
    std::wstring FirmwareRevision; // words 23 to 26
    DWORD MajorVersion = 1;        // highest of bits 15..1 set in word 80, or 1
    DWORD RotationRate = 0;        // word 217
    AtaIdentifyBlock IdentifyData{};
    DISK_GEOMETRY Geometry{};
};

WORD IdentifyWord(const AtaIdentifyBlock& data, unsigned word) noexcept;
// ATA strings keep each word's high byte first. One character per byte, the text ends at the
// first NUL, and " \t\r\n" are trimmed from both ends.
std::wstring DecodeIdentifyString(const AtaIdentifyBlock& data, unsigned firstWord, unsigned wordCount);
DWORD AtaMajorVersion(WORD word80) noexcept;
// Fills every field of identity but Geometry from data.
void DecodeDriveIdentity(const AtaIdentifyBlock& data, DriveIdentity& identity);

// A byte count for people: one decimal in the largest binary unit the count exceeds, KB at least
// ("0.5 KB", "1024.0 KB", "1.0 MB" ... "YB").
std::wstring FormatSize(double bytes);

} // namespace qs
