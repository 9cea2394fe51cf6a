#include "filesystem/VolumeRules.h"

#include <cmath>
#include <cwchar>
#include <cwctype>
#include <iterator>

namespace qs
{
namespace
{

bool IsEmpty(const wchar_t* text) noexcept { return !text || !*text; }

bool EqualsIgnoringCase(const wchar_t* a, const wchar_t* b) noexcept { return _wcsicmp(a, b) == 0; }

bool IsTrimmedCharacter(wchar_t c) noexcept { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

} // namespace

FileSystemKind FileSystemKindFromName(const wchar_t* name) noexcept
{
    if (IsEmpty(name))
        return FileSystemOther;
    if (EqualsIgnoringCase(name, L"FAT") || EqualsIgnoringCase(name, L"exFAT") || EqualsIgnoringCase(name, L"FAT32"))
        return FileSystemFatFamily;
    if (EqualsIgnoringCase(name, L"NTFS"))
        return FileSystemNtfs;
    return FileSystemOther;
}

bool IsSupportedFileSystemName(const wchar_t* name) noexcept
{
    if (IsEmpty(name))
        return false;
    if (_wcsnicmp(name, L"FAT", 3) == 0)
        return true;
    for (const wchar_t* supported : {L"NTFS", L"CsvFS", L"ReFS", L"exFAT", L"MorvaneFS"})
    {
        if (EqualsIgnoringCase(name, supported))
            return true;
    }
    return false;
}

bool IsNtfsOrCsvFsName(const wchar_t* name) noexcept
{
    return !IsEmpty(name) && (EqualsIgnoringCase(name, L"NTFS") || EqualsIgnoringCase(name, L"CsvFS"));
}

bool IsFloppyDeviceName(const wchar_t* target)
{
    if (IsEmpty(target))
        return false;
    std::wstring lower(target);
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(std::towlower(c));
    return lower.find(L"\\floppy") != std::wstring::npos;
}

std::wstring DriveDevicePath(wchar_t letter)
{
    std::wstring path = L"\\\\.\\";
    path += letter;
    path += L':';
    return path;
}

std::wstring ClusterInfoDevicePath(const wchar_t* root)
{
    constexpr size_t kVolumeNameDeviceLength = 48; // "\\?\Volume{GUID}" without its trailing backslash
    if (IsEmpty(root))
        return {};
    const std::wstring text(root);
    if (text.size() >= kVolumeNameDeviceLength)
        return text.substr(0, kVolumeNameDeviceLength);
    return DriveDevicePath(text[0]);
}

std::wstring ReadVolumeDevicePath(const wchar_t* path)
{
    if (IsEmpty(path))
        return {};
    if (std::wcslen(path) <= 3)
        return DriveDevicePath(path[0]);
    return path;
}

std::wstring DiskVolumeDevicePath(const wchar_t* drive)
{
    if (IsEmpty(drive))
        return {};
    if (std::wcslen(drive) <= 3)
        return DriveDevicePath(static_cast<wchar_t>(std::towupper(drive[0])));
    return drive;
}

std::wstring PhysicalDrivePath(DWORD diskNumber) { return L"\\\\.\\PhysicalDrive" + std::to_wstring(diskNumber); }

WORD IdentifyWord(const AtaIdentifyBlock& data, unsigned word) noexcept
{
    return static_cast<WORD>(data[2 * word] | (data[2 * word + 1] << 8));
}

std::wstring DecodeIdentifyString(const AtaIdentifyBlock& data, unsigned firstWord, unsigned wordCount)
{
    std::wstring text;
    for (unsigned word = firstWord; word < firstWord + wordCount && 2 * word + 1 < data.size(); ++word)
    {
        text += static_cast<wchar_t>(data[2 * word + 1]);
        text += static_cast<wchar_t>(data[2 * word]);
    }
    text.resize(std::wcslen(text.c_str()));
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsTrimmedCharacter(text[begin]))
        ++begin;
    while (end > begin && IsTrimmedCharacter(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

DWORD AtaMajorVersion(WORD word80) noexcept
{
    for (DWORD bit = 15; bit >= 1; --bit)
    {
        if (word80 & (1u << bit))
            return bit;
    }
    return 1;
}

void DecodeDriveIdentity(const AtaIdentifyBlock& data, DriveIdentity& identity)
{
    identity.Model = DecodeIdentifyString(data, kIdentifyModelWord, kIdentifyModelWords);
    identity.SerialNumber = DecodeIdentifyString(data, kIdentifySerialWord, kIdentifySerialWords);
    identity.FirmwareRevision = DecodeIdentifyString(data, kIdentifyFirmwareWord, kIdentifyFirmwareWords);
    identity.MajorVersion = AtaMajorVersion(IdentifyWord(data, kIdentifyMajorVersionWord));
    identity.RotationRate = IdentifyWord(data, kIdentifyRotationRateWord);
    identity.IdentifyData = data;
}

std::wstring FormatSize(double bytes)
{
    struct Unit
    {
        int shift;
        const wchar_t* format;
    };
    // The first unit whose size the count exceeds wins; smaller counts are shown in KB.
    static constexpr Unit kUnits[] = {
        {80, L"%.1f YB"}, {70, L"%.1f ZB"}, {60, L"%.1f EB"}, {50, L"%.1f PB"},
        {40, L"%.1f TB"}, {30, L"%.1f GB"}, {20, L"%.1f MB"},
    };
    Unit chosen = {10, L"%.1f KB"};
    for (const Unit& unit : kUnits)
    {
        if (bytes > std::ldexp(1.0, unit.shift))
        {
            chosen = unit;
            break;
        }
    }
    wchar_t text[260];
    const int length = std::swprintf(text, std::size(text), chosen.format, std::ldexp(bytes, -chosen.shift));
    // Depending on the run-time, a text that does not fit gives a negative length or its full one.
    if (length < 0 || static_cast<size_t>(length) >= std::size(text))
        return {};
    return std::wstring(text, static_cast<size_t>(length));
}

} // namespace qs
