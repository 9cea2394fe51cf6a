#include "filesystem/DiskHelpers.h"

#include <winioctl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "QSFramework/com/HResult.h"

namespace qs
{
namespace
{

// The identify answer: the command-out header, then the identify data.
constexpr DWORD kIdentifyAnswerHeaderSize = offsetof(SENDCMDOUTPARAMS, bBuffer);
constexpr DWORD kIdentifyAnswerSize = kIdentifyAnswerHeaderSize + kIdentifyDataSize;
static_assert(kIdentifyAnswerSize == 528, "identify answers are 528 bytes");
static_assert(sizeof(SENDCMDINPARAMS) == 33, "the identify command record is 33 bytes");
static_assert(sizeof(DISK_GEOMETRY) == 24, "the disk geometry record is 24 bytes");

// Drive/head register: LBA-style fixed bits, bit 4 selects the second device of a channel.
constexpr BYTE kDriveHeadBase = 0xA0;
constexpr BYTE kDriveHeadSecondDevice = 0x10;

// Adds the disk number of every extent the answer holds.
void AddDiskNumbers(const std::vector<BYTE>& answer, DWORD returned, std::set<DWORD>& diskNumbers)
{
    constexpr size_t kExtentsOffset = offsetof(VOLUME_DISK_EXTENTS, Extents);
    if (returned < sizeof(DWORD))
        return;
    DWORD declared = 0;
    std::memcpy(&declared, answer.data(), sizeof(declared));
    const size_t present = returned > kExtentsOffset ? (returned - kExtentsOffset) / sizeof(DISK_EXTENT) : 0;
    const size_t count = std::min<size_t>(declared, present);
    for (size_t i = 0; i < count; ++i)
    {
        DISK_EXTENT extent{};
        std::memcpy(&extent, answer.data() + kExtentsOffset + i * sizeof(DISK_EXTENT), sizeof(extent));
        diskNumbers.insert(extent.DiskNumber);
    }
}

SENDCMDINPARAMS IdentifyCommand(DWORD diskNumber)
{
    SENDCMDINPARAMS command{};
    command.cBufferSize = kIdentifyDataSize;
    command.irDriveRegs.bFeaturesReg = 0;
    command.irDriveRegs.bSectorCountReg = 1;
    command.irDriveRegs.bSectorNumberReg = 1;
    command.irDriveRegs.bCylLowReg = 0;
    command.irDriveRegs.bCylHighReg = 0;
    command.irDriveRegs.bDriveHeadReg = kDriveHeadBase | ((diskNumber & 1) ? kDriveHeadSecondDevice : 0);
    command.irDriveRegs.bCommandReg = ID_CMD;
    command.bDriveNumber = static_cast<BYTE>(diskNumber);
    return command;
}

// Leaves data untouched when the disk cannot be opened or refuses the identify command.
void ReadIdentifyData(const wchar_t* disk, DWORD diskNumber, AtaIdentifyBlock& data, IFileSystemApi& api)
{
    const UniqueFile device =
        api.OpenExisting(disk, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, 0);
    if (!device)
        return;
    const SENDCMDINPARAMS command = IdentifyCommand(diskNumber);
    BYTE answer[kIdentifyAnswerSize] = {};
    DWORD returned = 0;
    if (!api.DeviceControl(device.Get(), SMART_RCV_DRIVE_DATA, &command, sizeof(command), answer, sizeof(answer),
                           &returned))
        return;
    std::copy(answer + kIdentifyAnswerHeaderSize, answer + kIdentifyAnswerSize, data.begin());
}

void ReadGeometry(const wchar_t* disk, DISK_GEOMETRY& geometry, IFileSystemApi& api)
{
    const UniqueFile device =
        api.OpenExisting(disk, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_ATTRIBUTE_NORMAL);
    if (!device)
        return;
    DISK_GEOMETRY answer{};
    DWORD returned = 0;
    if (api.DeviceControl(device.Get(), IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, &answer, sizeof(answer), &returned))
        geometry = answer;
}

} // namespace

HRESULT GetVolumeDiskNumbers(const wchar_t* volumeDevice, std::set<DWORD>& diskNumbers, IFileSystemApi& api)
{
    const UniqueFile volume = api.OpenExisting(volumeDevice, GENERIC_READ | GENERIC_WRITE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_ATTRIBUTE_NORMAL);
    RETURN_LAST_ERROR_IF(!volume);
    std::vector<BYTE> answer(kDiskExtentsFirstBufferSize);
    DWORD returned = 0;
    while (!api.DeviceControl(volume.Get(), IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, nullptr, 0, answer.data(),
                              static_cast<DWORD>(answer.size()), &returned))
    {
        // Too small for one extent, or for all of them (a volume spanning several disks).
        const DWORD error = ::GetLastError();
        if (error != ERROR_INSUFFICIENT_BUFFER && error != ERROR_MORE_DATA)
            return HResultFromLastError();
        answer.assign(answer.size() + kDiskExtentsBufferGrowth, 0);
    }
    if (returned == 0)
        return E_UNEXPECTED;
    AddDiskNumbers(answer, std::min<DWORD>(returned, static_cast<DWORD>(answer.size())), diskNumbers);
    return S_OK;
}

DWORD GetDriveIdentity(DWORD diskNumber, DriveIdentity& identity, IFileSystemApi& api)
{
    const std::wstring disk = PhysicalDrivePath(diskNumber);
    AtaIdentifyBlock data{};
    ReadIdentifyData(disk.c_str(), diskNumber, data, api);
    identity = DriveIdentity{};
    DecodeDriveIdentity(data, identity);
    ReadGeometry(disk.c_str(), identity.Geometry, api);
    return ERROR_SUCCESS;
}

bool IsVolumeOnSolidStateDisk(const wchar_t* drive, IFileSystemApi& api)
{
    const std::wstring volume = DiskVolumeDevicePath(drive);
    if (volume.empty())
        return false;
    std::set<DWORD> diskNumbers;
    if (FAILED(GetVolumeDiskNumbers(volume.c_str(), diskNumbers, api)))
        return false;
    for (const DWORD diskNumber : diskNumbers)
    {
        DriveIdentity identity;
        GetDriveIdentity(diskNumber, identity, api);
        if (identity.RotationRate == kSolidStateRotationRate)
            return true;
    }
    return false;
}

} // namespace qs
