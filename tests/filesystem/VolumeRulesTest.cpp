// The plain rules of the volume helpers: sizes for people, file-system names, floppy device names
// and ATA identify strings.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "filesystem/VolumeRules.h"

namespace
{

TEST(FormatSize, ShowsOneDecimalInTheLargestUnitTheCountExceeds)
{
    struct Case
    {
        double bytes;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {0, L"0.0 KB"},
        {512, L"0.5 KB"},
        {1023.95, L"1.0 KB"},
        {1024, L"1.0 KB"},
        {1048576, L"1024.0 KB"}, // exactly 1 MB is still shown in KB
        {1048577, L"1.0 MB"},
        {1.5 * 1048576, L"1.5 MB"},
        {std::ldexp(1.0, 30), L"1024.0 MB"},
        {std::ldexp(1.0, 30) + 1, L"1.0 GB"},
        {std::ldexp(1.0, 40) * 2.3, L"2.3 TB"},
        {std::ldexp(1.0, 40), L"1024.0 GB"},
        {std::ldexp(1.0, 50) * 3, L"3.0 PB"},
        {std::ldexp(1.0, 60) * 7.5, L"7.5 EB"},
        {std::ldexp(1.0, 70) * 1.3, L"1.3 ZB"},
        {std::ldexp(1.0, 80), L"1024.0 ZB"},
        {std::ldexp(1.0, 81), L"2.0 YB"},
        {std::ldexp(1.0, 90), L"1024.0 YB"},
        {-2048, L"-2.0 KB"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes");
        EXPECT_EQ(qs::FormatSize(c.bytes), c.expected);
    }
}

TEST(FormatSize, ACountTooLongForTheTextGivesNoText) { EXPECT_EQ(qs::FormatSize(1e300), L""); }

TEST(FileSystemNames, KindSupportAndNtfsOrCsvFs)
{
    struct Case
    {
        const wchar_t* name;
        qs::FileSystemKind kind;
        bool supported;
        bool ntfsOrCsvFs;
    };
    const Case cases[] = {
        {L"FAT", qs::FileSystemFatFamily, true, false},
        {L"FAT32", qs::FileSystemFatFamily, true, false},
        {L"fat32", qs::FileSystemFatFamily, true, false},
        {L"exFAT", qs::FileSystemFatFamily, true, false},
        {L"EXFAT", qs::FileSystemFatFamily, true, false},
        {L"FAT12", qs::FileSystemOther, true, false}, // supported by prefix, no recycle bin handled
        {L"FAT16", qs::FileSystemOther, true, false},
        {L"FATX", qs::FileSystemOther, true, false},
        {L"NTFS", qs::FileSystemNtfs, true, true},
        {L"ntfs", qs::FileSystemNtfs, true, true},
        {L"NTFS5", qs::FileSystemOther, false, false},
        {L"CsvFS", qs::FileSystemOther, true, true},
        {L"CSVFS", qs::FileSystemOther, true, true},
        {L"ReFS", qs::FileSystemOther, true, false},
        {L"MorvaneFS", qs::FileSystemOther, true, false},
        {L"morvanefs", qs::FileSystemOther, true, false},
        {L"FA", qs::FileSystemOther, false, false},
        {L"CDFS", qs::FileSystemOther, false, false},
        {L"UDF", qs::FileSystemOther, false, false},
        {L"exFAT32", qs::FileSystemOther, false, false},
        {L"", qs::FileSystemOther, false, false},
        {nullptr, qs::FileSystemOther, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "name " << (c.name ? c.name : L"(null)"));
        EXPECT_EQ(qs::FileSystemKindFromName(c.name), c.kind);
        EXPECT_EQ(qs::IsSupportedFileSystemName(c.name), c.supported);
        EXPECT_EQ(qs::IsNtfsOrCsvFsName(c.name), c.ntfsOrCsvFs);
    }
}

TEST(FileSystemNames, FloppyDevices)
{
    struct Case
    {
        const wchar_t* target;
        bool floppy;
    };
    const Case cases[] = {
        {L"\\Device\\Floppy0", true},
        {L"\\DEVICE\\FLOPPY1", true},
        {L"\\Device\\HarddiskVolume1", false},
        {L"\\Device\\CdRom0", false},
        {L"Floppy0", false}, // a floppy device sits below a backslash
        {L"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "target " << (c.target ? c.target : L"(null)"));
        EXPECT_EQ(qs::IsFloppyDeviceName(c.target), c.floppy);
    }
}

qs::AtaIdentifyBlock BlockWith(unsigned firstWord, const std::string& stored)
{
    qs::AtaIdentifyBlock block{};
    std::copy(stored.begin(), stored.end(), block.begin() + 2 * firstWord);
    return block;
}

// Texts as a drive stores them: each word's two characters swapped, padded with spaces.
TEST(IdentifyStrings, AreReadHighByteFirstAndTrimmed)
{
    struct Case
    {
        const char* name;
        unsigned firstWord;
        unsigned wordCount;
        std::string stored;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"model with trailing spaces", 27, 20, "aSsmnu gSS D58 0VE O52G0 B              ",
         L"Samsung SSD 850 EVO 250GB"},
        {"serial with leading and trailing spaces", 10, 10, "    S 12NNAX1G3254  ", L"S21NNXAG12345"},
        {"firmware filling its words", 23, 4, "ME0TB2Q6", L"EMT02B6Q"},
        {"tabs and line ends around the text", 27, 20,
         "\x0D\x09W\x0A"
         "CDW 1DE0EZ\x0D"
         "X \x0A                      ",
         L"WDC WD10EZEX"},
        {"text ends at the first NUL", 27, 20, std::string("TS0100\0\0Jxnk", 12), L"ST1000"},
        {"odd number of characters", 23, 4, "BA C    ", L"ABC"},
        {"one character per byte", 27, 20,
         "aC\xE9"
         "fD si k                              ",
         L"Caf\u00E9 Disk"},
        {"no data", 27, 20, std::string(40, '\0'), L""},
        {"only spaces", 10, 10, std::string(20, ' '), L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const qs::AtaIdentifyBlock block = BlockWith(c.firstWord, c.stored);
        EXPECT_EQ(qs::DecodeIdentifyString(block, c.firstWord, c.wordCount), c.expected);
    }
}

TEST(IdentifyStrings, ReadNoFurtherThanTheirWords)
{
    // The serial number's words are followed directly by others that are not part of it.
    qs::AtaIdentifyBlock block = BlockWith(10, "12345678901234567890");
    block[40] = 'X';
    block[41] = 'Y';
    EXPECT_EQ(qs::DecodeIdentifyString(block, 10, 10), L"21436587092143658709");
}

TEST(IdentifyWords, MajorVersionIsTheHighestSetBitFromFifteenDownToOne)
{
    struct Case
    {
        WORD word80;
        DWORD expected;
    };
    const Case cases[] = {
        {0x0000, 1}, {0x0001, 1},  {0x0002, 1},  {0x0004, 2},  {0x01F0, 8},
        {0x03FE, 9}, {0x0FF0, 11}, {0x7000, 14}, {0x8000, 15}, {0xFFFF, 15},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "word 80 = 0x" << std::hex << c.word80);
        EXPECT_EQ(qs::AtaMajorVersion(c.word80), c.expected);
    }
}

TEST(IdentifyWords, AreLittleEndian)
{
    qs::AtaIdentifyBlock block{};
    block[2 * 217] = 0x01;
    block[2 * 217 + 1] = 0x00;
    block[2 * 80] = 0xF0;
    block[2 * 80 + 1] = 0x03;
    EXPECT_EQ(qs::IdentifyWord(block, 217), 1);
    EXPECT_EQ(qs::IdentifyWord(block, 80), 0x03F0);
}

} // namespace
