// The disks under a volume and what they say about themselves, through disks the test describes:
// the test prefix's disks do not answer the identify command.
#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FakeVolumes.h"
#include "filesystem/DiskHelpers.h"

namespace
{

using qs::test::FakeVolumes;
using Strings = std::vector<std::string>;

constexpr DWORD kExtentsHeaderSize = offsetof(VOLUME_DISK_EXTENTS, Extents);
constexpr DWORD kIdentifyHeaderSize = offsetof(SENDCMDOUTPARAMS, bBuffer);

// How a volume reports extents that do not fit.
enum class Overflow
{
    MoreData,           // partly filled, ERROR_MORE_DATA (room for at least the first extent)
    InsufficientBuffer, // nothing filled, ERROR_INSUFFICIENT_BUFFER
};

struct Disk
{
    std::optional<qs::AtaIdentifyBlock> identify; // none: the identify command is refused
    std::optional<DISK_GEOMETRY> geometry;        // none: the geometry is refused
};

// A volume on some physical disks, answering the three device controls the helpers send.
class DiskScene
{
public:
    std::vector<DWORD> extents; // the disk number of each extent of the volume
    Overflow overflow = Overflow::MoreData;
    bool zeroFilled = false;     // answers a full buffer of zeros, as the test prefix does
    bool answersNothing = false; // succeeds without returning a byte
    DWORD extentsError = ERROR_SUCCESS;
    std::map<DWORD, Disk> disks;
    std::vector<SENDCMDINPARAMS> identifyCommands;

    void Attach(FakeVolumes& api)
    {
        api.control = [this](const std::wstring& device, DWORD code, const void* in, DWORD inSize, void* out,
                             DWORD outSize, DWORD* returned) -> BOOL {
            switch (code)
            {
            case IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS:
                return AnswerExtents(out, outSize, returned);
            case SMART_RCV_DRIVE_DATA:
                return AnswerIdentify(DiskNumber(device), in, inSize, out, outSize, returned);
            case IOCTL_DISK_GET_DRIVE_GEOMETRY:
                return AnswerGeometry(DiskNumber(device), out, outSize, returned);
            default:
                return FakeVolumes::Fail(ERROR_INVALID_FUNCTION);
            }
        };
    }

private:
    static DWORD DiskNumber(const std::wstring& device)
    {
        const std::wstring prefix = L"\\\\.\\PhysicalDrive";
        EXPECT_EQ(device.rfind(prefix, 0), 0u) << qs::test::Narrow(device);
        return static_cast<DWORD>(std::stoul(device.substr(prefix.size())));
    }

    BOOL AnswerExtents(void* out, DWORD outSize, DWORD* returned) const
    {
        if (extentsError != ERROR_SUCCESS)
            return FakeVolumes::Fail(extentsError);
        if (answersNothing)
            return TRUE;
        if (zeroFilled)
        {
            std::memset(out, 0, outSize);
            *returned = outSize;
            return TRUE;
        }
        const DWORD needed = kExtentsHeaderSize + static_cast<DWORD>(extents.size() * sizeof(DISK_EXTENT));
        const bool fits = outSize >= needed;
        if (!fits && (overflow == Overflow::InsufficientBuffer || outSize < sizeof(VOLUME_DISK_EXTENTS)))
            return FakeVolumes::Fail(ERROR_INSUFFICIENT_BUFFER);
        const size_t room = (outSize - kExtentsHeaderSize) / sizeof(DISK_EXTENT);
        const size_t count = std::min(room, extents.size());
        const DWORD declared = static_cast<DWORD>(extents.size());
        auto* bytes = static_cast<BYTE*>(out);
        std::memcpy(bytes, &declared, sizeof(declared));
        for (size_t i = 0; i < count; ++i)
        {
            DISK_EXTENT extent{};
            extent.DiskNumber = extents[i];
            extent.ExtentLength.QuadPart = 1 << 20;
            std::memcpy(bytes + kExtentsHeaderSize + i * sizeof(DISK_EXTENT), &extent, sizeof(extent));
        }
        *returned = kExtentsHeaderSize + static_cast<DWORD>(count * sizeof(DISK_EXTENT));
        return fits ? TRUE : FakeVolumes::Fail(ERROR_MORE_DATA);
    }

    BOOL AnswerIdentify(DWORD disk, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned)
    {
        SENDCMDINPARAMS command{};
        std::memcpy(&command, in, std::min<DWORD>(inSize, sizeof(command)));
        identifyCommands.push_back(command);
        const auto found = disks.find(disk);
        if (found == disks.end() || !found->second.identify || outSize < kIdentifyHeaderSize + qs::kIdentifyDataSize)
            return FakeVolumes::Fail(ERROR_NOT_SUPPORTED);
        auto* bytes = static_cast<BYTE*>(out);
        std::memset(bytes, 0, kIdentifyHeaderSize);
        std::memcpy(bytes + kIdentifyHeaderSize, found->second.identify->data(), qs::kIdentifyDataSize);
        *returned = kIdentifyHeaderSize + qs::kIdentifyDataSize;
        return TRUE;
    }

    BOOL AnswerGeometry(DWORD disk, void* out, DWORD outSize, DWORD* returned) const
    {
        const auto found = disks.find(disk);
        if (found == disks.end() || !found->second.geometry || outSize < sizeof(DISK_GEOMETRY))
            return FakeVolumes::Fail(ERROR_NOT_SUPPORTED);
        std::memcpy(out, &*found->second.geometry, sizeof(DISK_GEOMETRY));
        *returned = sizeof(DISK_GEOMETRY);
        return TRUE;
    }
};

void PutWord(qs::AtaIdentifyBlock& block, unsigned word, WORD value)
{
    block[2 * word] = static_cast<BYTE>(value & 0xFF);
    block[2 * word + 1] = static_cast<BYTE>(value >> 8);
}

// Identify data of a disk with the given rotation rate; texts stored as drives store them.
qs::AtaIdentifyBlock IdentifyData(WORD rotationRate, WORD majorVersionBits = 0x01F0)
{
    qs::AtaIdentifyBlock block{};
    const std::string serial = "    S 12NNAX1G3254  ";
    const std::string firmware = "ME0TB2Q6";
    const std::string model = "aSsmnu gSS D58 0VE O52G0 B              ";
    std::copy(serial.begin(), serial.end(), block.begin() + 2 * 10);
    std::copy(firmware.begin(), firmware.end(), block.begin() + 2 * 23);
    std::copy(model.begin(), model.end(), block.begin() + 2 * 27);
    PutWord(block, 80, majorVersionBits);
    PutWord(block, 217, rotationRate);
    return block;
}

DISK_GEOMETRY Geometry()
{
    DISK_GEOMETRY geometry{};
    geometry.Cylinders.QuadPart = 30401;
    geometry.MediaType = FixedMedia;
    geometry.TracksPerCylinder = 255;
    geometry.SectorsPerTrack = 63;
    geometry.BytesPerSector = 512;
    return geometry;
}

std::string ExtentsCall(DWORD outSize) { return "control \\\\.\\C: 560000 0 " + std::to_string(outSize); }

TEST(VolumeDiskNumbers, GrowTheAnswerUntilEveryExtentFits)
{
    struct Case
    {
        const char* name;
        std::vector<DWORD> extents;
        Overflow overflow;
        std::set<DWORD> expected;
        Strings expectedControls;
    };
    const Case cases[] = {
        {"one extent fits the first answer", {2}, Overflow::MoreData, {2}, {ExtentsCall(32)}},
        {"three extents, more data", {3, 1, 3}, Overflow::MoreData, {1, 3}, {ExtentsCall(32), ExtentsCall(128)}},
        {"three extents, insufficient buffer",
         {3, 1, 3},
         Overflow::InsufficientBuffer,
         {1, 3},
         {ExtentsCall(32), ExtentsCall(128)}},
        {"six extents grow twice",
         {0, 1, 2, 3, 4, 5},
         Overflow::MoreData,
         {0, 1, 2, 3, 4, 5},
         {ExtentsCall(32), ExtentsCall(128), ExtentsCall(224)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeVolumes api;
        DiskScene scene;
        scene.extents = c.extents;
        scene.overflow = c.overflow;
        scene.Attach(api);
        std::set<DWORD> disks;

        EXPECT_EQ(qs::GetVolumeDiskNumbers(L"\\\\.\\C:", disks, api), S_OK);

        EXPECT_EQ(disks, c.expected);
        EXPECT_EQ(api.CallsOf("open"), Strings{"open \\\\.\\C: c0000000 3 80"});
        EXPECT_EQ(api.CallsOf("control"), c.expectedControls);
    }
}

TEST(VolumeDiskNumbers, FailuresAndEmptyAnswers)
{
    struct Case
    {
        const char* name;
        bool opens;
        DWORD extentsError;
        bool answersNothing;
        bool zeroFilled;
        HRESULT expected;
    };
    const Case cases[] = {
        {"volume cannot be opened", false, ERROR_SUCCESS, false, false, HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
        {"extents refused", true, ERROR_INVALID_FUNCTION, false, false, HRESULT_FROM_WIN32(ERROR_INVALID_FUNCTION)},
        {"answer without a byte", true, ERROR_SUCCESS, true, false, E_UNEXPECTED},
        {"zero-filled answer, as in the test prefix", true, ERROR_SUCCESS, false, true, S_OK},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeVolumes api;
        if (!c.opens)
            api.openErrors[L"\\\\.\\C:"] = ERROR_ACCESS_DENIED;
        DiskScene scene;
        scene.extents = {0};
        scene.extentsError = c.extentsError;
        scene.answersNothing = c.answersNothing;
        scene.zeroFilled = c.zeroFilled;
        scene.Attach(api);
        std::set<DWORD> disks;

        EXPECT_EQ(qs::GetVolumeDiskNumbers(L"\\\\.\\C:", disks, api), c.expected);

        EXPECT_TRUE(disks.empty());
        EXPECT_EQ(api.CallsOf("control").size(), c.opens ? 1u : 0u);
    }
}

TEST(DriveIdentity, SendsIdentifyDeviceToTheDiskAndDecodesItsAnswer)
{
    for (const DWORD diskNumber : {0u, 1u, 2u, 7u})
    {
        SCOPED_TRACE(testing::Message() << "disk " << diskNumber);
        FakeVolumes api;
        DiskScene scene;
        scene.disks[diskNumber] = {IdentifyData(1, 0x03F0), Geometry()};
        scene.Attach(api);
        qs::DriveIdentity identity;
        identity.Model = L"left over";

        EXPECT_EQ(qs::GetDriveIdentity(diskNumber, identity, api), 0u);

        const std::string disk = "\\\\.\\PhysicalDrive" + std::to_string(diskNumber);
        EXPECT_EQ(api.calls, (Strings{"open " + disk + " c0000000 3 0", "control " + disk + " 7c088 33 528",
                                      "open " + disk + " 80000000 3 80", "control " + disk + " 70000 0 24"}));
        ASSERT_EQ(scene.identifyCommands.size(), 1u);
        const IDEREGS& registers = scene.identifyCommands[0].irDriveRegs;
        EXPECT_EQ(registers.bFeaturesReg, 0);
        EXPECT_EQ(registers.bSectorCountReg, 1);
        EXPECT_EQ(registers.bSectorNumberReg, 1);
        EXPECT_EQ(registers.bCylLowReg, 0);
        EXPECT_EQ(registers.bCylHighReg, 0);
        EXPECT_EQ(registers.bDriveHeadReg, (diskNumber % 2) ? 0xB0 : 0xA0);
        EXPECT_EQ(registers.bCommandReg, 0xEC);

        EXPECT_EQ(identity.Model, L"Samsung SSD 850 EVO 250GB");
        EXPECT_EQ(identity.SerialNumber, L"S21NNXAG12345");
        EXPECT_EQ(identity.FirmwareRevision, L"EMT02B6Q");
        EXPECT_EQ(identity.MajorVersion, 9u);
        EXPECT_EQ(identity.RotationRate, 1u);
        EXPECT_EQ(identity.IdentifyData, IdentifyData(1, 0x03F0));
        EXPECT_EQ(std::memcmp(&identity.Geometry, &*scene.disks[diskNumber].geometry, sizeof(DISK_GEOMETRY)), 0);
    }
}

TEST(DriveIdentity, ADiskThatDoesNotAnswerLeavesItsPartEmpty)
{
    struct Case
    {
        const char* name;
        bool opens;
        bool identifies;
        bool givesGeometry;
    };
    const Case cases[] = {
        {"identify refused, as in the test prefix", true, false, true},
        {"geometry refused", true, true, false},
        {"disk cannot be opened", false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeVolumes api;
        if (!c.opens)
            api.openErrors[L"\\\\.\\PhysicalDrive3"] = ERROR_FILE_NOT_FOUND;
        DiskScene scene;
        Disk disk;
        if (c.identifies)
            disk.identify = IdentifyData(7200);
        if (c.givesGeometry)
            disk.geometry = Geometry();
        scene.disks[3] = disk;
        scene.Attach(api);
        qs::DriveIdentity identity;

        EXPECT_EQ(qs::GetDriveIdentity(3, identity, api), 0u);

        EXPECT_EQ(identity.Model.empty(), !c.identifies);
        EXPECT_EQ(identity.SerialNumber.empty(), !c.identifies);
        EXPECT_EQ(identity.FirmwareRevision.empty(), !c.identifies);
        EXPECT_EQ(identity.MajorVersion, c.identifies ? 8u : 1u);
        EXPECT_EQ(identity.RotationRate, c.identifies ? 7200u : 0u);
        EXPECT_EQ(identity.IdentifyData, c.identifies ? IdentifyData(7200) : qs::AtaIdentifyBlock{});
        EXPECT_EQ(identity.Geometry.BytesPerSector, c.givesGeometry ? 512u : 0u);
        EXPECT_EQ(identity.Geometry.Cylinders.QuadPart, c.givesGeometry ? 30401 : 0);
    }
}

TEST(SolidState, TheFirstDiskInAscendingOrderWithoutRotationDecides)
{
    struct Case
    {
        const char* name;
        const wchar_t* drive;
        std::vector<DWORD> extents;
        std::map<DWORD, Disk> disks;
        bool expected;
        Strings expectedOpens;
    };
    const std::string volumeC = "open \\\\.\\C: c0000000 3 80";
    const auto identifyOpen = [](int disk) {
        return "open \\\\.\\PhysicalDrive" + std::to_string(disk) + " c0000000 3 0";
    };
    const Disk rotating = {IdentifyData(7200), Geometry()};
    const Disk solid = {IdentifyData(1), Geometry()};
    const Disk silent = {std::nullopt, Geometry()};
    const Case cases[] = {
        {"letter", L"c", {0}, {{0, solid}}, true, {volumeC, identifyOpen(0)}},
        {"letter and colon", L"c:", {0}, {{0, solid}}, true, {volumeC, identifyOpen(0)}},
        {"root", L"C:\\", {0}, {{0, solid}}, true, {volumeC, identifyOpen(0)}},
        {"volume device path",
         L"\\\\.\\D:",
         {4},
         {{4, solid}},
         true,
         {"open \\\\.\\D: c0000000 3 80", identifyOpen(4)}},
        {"rotating disk", L"C:\\", {0}, {{0, rotating}}, false, {volumeC, identifyOpen(0)}},
        {"several disks, the solid one found in ascending order",
         L"C:\\",
         {2, 0, 1},
         {{0, rotating}, {1, solid}, {2, solid}},
         true,
         {volumeC, identifyOpen(0), identifyOpen(1)}},
        {"disk that refuses identify never counts", L"C:\\", {0}, {{0, silent}}, false, {volumeC, identifyOpen(0)}},
        {"no disk under the volume", L"C:\\", {}, {}, false, {volumeC}},
        {"empty drive", L"", {0}, {{0, solid}}, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeVolumes api;
        DiskScene scene;
        scene.extents = c.extents;
        scene.disks = c.disks;
        scene.Attach(api);

        EXPECT_EQ(qs::IsVolumeOnSolidStateDisk(c.drive, api), c.expected);

        Strings opens;
        for (const std::string& call : api.CallsOf("open"))
        {
            if (call.find(" 80000000 ") == std::string::npos) // leave out the geometry opens
                opens.push_back(call);
        }
        EXPECT_EQ(opens, c.expectedOpens);
    }
}

TEST(SolidState, AVolumeWhoseDisksCannotBeFoundIsNot)
{
    struct Case
    {
        const char* name;
        bool opens;
        bool zeroFilled;
    };
    const Case cases[] = {
        {"volume cannot be opened", false, false},
        {"zero-filled extents, as in the test prefix", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeVolumes api;
        if (!c.opens)
            api.openErrors[L"\\\\.\\C:"] = ERROR_ACCESS_DENIED;
        DiskScene scene;
        scene.extents = {0};
        scene.zeroFilled = c.zeroFilled;
        scene.disks[0] = {IdentifyData(1), Geometry()};
        scene.Attach(api);

        EXPECT_FALSE(qs::IsVolumeOnSolidStateDisk(L"C", api));
        EXPECT_TRUE(scene.identifyCommands.empty());
    }
}

TEST(SolidState, ADriveThatDoesNotExistIsNot)
{
    const wchar_t letter = qs::test::UnusedDriveLetter();
    ASSERT_NE(letter, L'\0');
    const wchar_t drive[] = {letter, L':', L'\0'};
    EXPECT_FALSE(qs::IsVolumeOnSolidStateDisk(drive));
    EXPECT_FALSE(qs::IsVolumeOnSolidStateDisk(L""));
    EXPECT_FALSE(qs::IsVolumeOnSolidStateDisk(nullptr));
}

} // namespace
