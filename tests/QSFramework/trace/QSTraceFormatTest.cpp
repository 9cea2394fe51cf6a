// The pure side of the trace log: columns, records, filters, roll-over names and folders.
#include <gtest/gtest.h>

#include "QSFramework/trace/QSTraceFormat.h"

#include <string>
#include <vector>

namespace
{

using qs::FitColumn;

SYSTEMTIME LocalTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD ms)
{
    SYSTEMTIME time{};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    time.wMilliseconds = ms;
    return time;
}

std::wstring Spaces(size_t count) { return std::wstring(count, L' '); }

TEST(TraceColumns, ShortTextsArePaddedAndLongOnesCut)
{
    struct Case
    {
        std::wstring text;
        size_t width;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"", 16, Spaces(16)},
        {L"alice", 16, L"alice" + Spaces(11)},
        {L"exactly16chars!!", 16, L"exactly16chars!!"},
        {L"seventeen chars!!", 16, L"seventeen cha..."},
        {L"abcdefghijklmnopqrst", 16, L"abcdefghijklm..."},
        {std::wstring(32, L'x'), 32, std::wstring(32, L'x')},
        {std::wstring(33, L'y'), 32, std::wstring(29, L'y') + L"..."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "text of " << c.text.size() << " in width " << c.width);
        EXPECT_EQ(FitColumn(c.text, c.width), c.expected);
    }
}

qs::TraceRecordFields SampleFields()
{
    qs::TraceRecordFields fields;
    fields.localTime = LocalTime(2011, 3, 7, 14, 5, 9, 123);
    fields.computerName = L"QSHOST";
    fields.userName = L"alice";
    fields.processName = L"QSConsole";
    fields.processId = 1234;
    fields.threadId = 56;
    fields.sourceFile = L"C:\\src\\QSFramework\\qs_ipc.cpp";
    fields.line = 42;
    fields.text = L"Opened the mailslot";
    return fields;
}

TEST(TraceRecord, ColumnsInOrder)
{
    struct Case
    {
        const char* name;
        qs::TraceRecordFields fields;
        std::wstring expected;
    };
    std::vector<Case> cases;
    const std::wstring samplePrefix = L"03/07/2011 14:05:09.123 QSHOST alice" + Spaces(11) + L" QSConsole" + Spaces(7) +
                                      L" " + Spaces(16) + L" 01234 00056 qs_ipc" + Spaces(26) + L" 000042 ";

    cases.push_back({"plain", SampleFields(), samplePrefix + L"Opened the mailslot\r\n"});

    qs::TraceRecordFields named = SampleFields();
    named.withFunctionName = true;
    named.functionName = L"qs::CMailSlotTransport::Open";
    cases.push_back(
        {"with function name", named, samplePrefix + L"(qs::CMailSlotTransport::Open) Opened the mailslot\r\n"});

    qs::TraceRecordFields wide = SampleFields();
    wide.localTime = LocalTime(2009, 12, 31, 3, 4, 5, 6);
    wide.userName = L"a-user-name-of-20-ch";
    wide.processName = L"AVeryLongProcessName";
    wide.component = L"component";
    wide.processId = 123456;
    wide.threadId = 4000000000u;
    wide.sourceFile = L"/src/qsdb/a_source_file_with_a_long_base_name.cpp";
    wide.line = 1234567;
    cases.push_back({"long columns and numbers", wide,
                     L"12/31/2009 03:04:05.006 QSHOST a-user-name-o... AVeryLongProc... component" + Spaces(7) +
                         L" 123456 4000000000 a_source_file_with_a_long_bas... 1234567 Opened the mailslot\r\n"});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qs::FormatTraceRecord(c.fields), c.expected);
    }
}

TEST(TraceRecord, LongRecordIsCutAndKeepsItsLineEnd)
{
    qs::TraceRecordFields fields = SampleFields();
    const size_t prefixChars = qs::FormatTraceRecord(fields).size() - fields.text.size() - 2;

    struct Case
    {
        size_t textChars;
        size_t expectedChars;
    };
    const Case cases[] = {
        {1022 - prefixChars, 1024}, // exactly fits
        {1023 - prefixChars, 1024}, // one too many
        {5000, 1024},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "text of " << c.textChars);
        const std::wstring text(c.textChars, L'x');
        fields.text = text;
        const std::wstring record = qs::FormatTraceRecord(fields);
        EXPECT_EQ(record.size(), c.expectedChars);
        EXPECT_EQ(record.substr(record.size() - 2), L"\r\n");
        EXPECT_EQ(record[record.size() - 3], L'x');
        EXPECT_EQ(record.find(L"\r\n"), record.size() - 2);
    }
}

TEST(TraceRecord, SourceBaseNameDropsDirectoryAndExtension)
{
    struct Case
    {
        std::wstring path;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"C:\\src\\qsdb\\db_manager.cpp", L"db_manager"},
        {L"/work/main/QSFramework/qs_ipc.cpp", L"qs_ipc"},
        {L"mixed/dir\\QSTrace.cpp", L"QSTrace"},
        {L"noextension", L"noextension"},
        {L"archive.tar.gz", L"archive.tar"},
        {L"C:\\dir.d\\file", L"file"},
        {L"", L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "path " << testing::PrintToString(c.path));
        EXPECT_EQ(qs::SourceBaseName(c.path), c.expected);
    }
}

TEST(TraceRecord, QualifiedFunctionNameFromSignature)
{
    struct Case
    {
        const char* signature;
        const char* expected;
    };
    const Case cases[] = {
        {"virtual HRESULT qs::CMailSlotTransport::Open(const wchar_t*)", "qs::CMailSlotTransport::Open"},
        {"qs::CTraceScope::CTraceScope(const char*, int)", "qs::CTraceScope::CTraceScope"},
        {"void qs::Walker<T>::Run(int) [with T = std::map<int, int>]", "qs::Walker<T>::Run"},
        {"std::vector<int, std::allocator<int> > qs::Collect(long long)", "qs::Collect"},
        {"int qs::Functor::operator()(int) const", "qs::Functor::operator()"},
        {"int main()", "main"},
        {"PlainName", "PlainName"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.signature);
        EXPECT_EQ(qs::QualifiedFunctionName(c.signature), c.expected);
    }
}

TEST(TraceFilters, Level)
{
    struct Case
    {
        DWORD level;
        DWORD configured;
        bool written;
    };
    const Case cases[] = {
        {0, 0, true},
        {1, 0, false},
        {qs::kTraceLevelFailure, 0, false},
        {qs::kTraceLevelFailure, qs::kTraceLevelFailure, true},
        {qs::kTraceLevelDetail, qs::kTraceLevelFailure, false},
        {qs::kTraceLevelFailure, qs::kTraceLevelDetail, true},
        {0xFFFFFFFFu, 0xFFFFFFFFu, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " configured " << c.configured);
        EXPECT_EQ(qs::TraceLevelEnabled(c.level, c.configured), c.written);
    }
}

TEST(TraceFilters, Module)
{
    struct Case
    {
        const wchar_t* moduleList; // upper-cased, as the trace log keeps it
        const wchar_t* process;    // upper-cased
        const wchar_t* source;
        bool written;
    };
    const Case cases[] = {
        {L"", L"QSCONSOLE", L"C:\\src\\qs_ipc.cpp", true},
        {L"", L"QSCONSOLE", L"", true},
        {L"DB_MANAGER", L"QSCONSOLE", L"C:\\src\\qsdb\\db_manager.cpp", true},
        {L"DB_MANAGER", L"QSCONSOLE", L"/work/main/qsdb/db_manager.cpp", true},
        {L"DB_MANAGER", L"QSCONSOLE", L"C:\\src\\qsdb\\DB_Manager.CPP", true},
        {L"DB_MANAGER", L"QSCONSOLE", L"C:\\src\\QSFramework\\qs_ipc.cpp", false},
        {L"DB_MANAGER", L"QSCONSOLE", L"", false},
        {L"DB_MANAGER;QSCONSOLE", L"QSCONSOLE", L"C:\\src\\QSFramework\\qs_ipc.cpp", true},
        {L"XDB_MANAGERX", L"QSCONSOLE", L"C:\\src\\qsdb\\db_manager.cpp", true},
        {L"DB_MANAGER", L"", L"C:\\src\\QSFramework\\qs_ipc.cpp", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "list " << testing::PrintToString(std::wstring(c.moduleList)) << " source "
                                        << testing::PrintToString(std::wstring(c.source)));
        EXPECT_EQ(qs::PassesModuleFilter(c.moduleList, c.process, c.source), c.written);
    }
}

TEST(TraceRollOver, CapNeverBelowFiveMiB)
{
    struct Case
    {
        DWORD maxFileSizeMB;
        std::uint64_t sizeBefore;
        std::uint64_t cap;
        bool rolled;
    };
    const Case cases[] = {
        {0, 5242880, 5242880, true},
        {1, 5242879, 5242880, false},
        {1, 5242880, 5242880, true},
        {5, 5242880, 5242880, true},
        {6, 5242880, 6291456, false},
        {10, 10485759, 10485760, false},
        {10, 10485760, 10485760, true},
        {4095, 4293918719ull, 4293918720ull, false},
        {4096, 4294967296ull, 4294967296ull, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.maxFileSizeMB << " MiB, " << c.sizeBefore << " bytes");
        EXPECT_EQ(qs::TraceRollOverCap(c.maxFileSizeMB), c.cap);
        EXPECT_EQ(qs::TraceNeedsRollOver(c.sizeBefore, c.maxFileSizeMB), c.rolled);
    }
}

TEST(TraceRollOver, FileNames)
{
    const std::wstring folder = L"C:\\ProgramData\\Morvane\\Vantrel\\14.0";
    EXPECT_EQ(qs::TraceFilePath(folder), folder + L"\\Vantrel_TraceLog.txt");
    EXPECT_EQ(qs::TraceRollOverPath(folder, LocalTime(2011, 3, 7, 14, 5, 9, 123)),
              folder + L"\\Vantrel_TraceLog_2011-03-07 140509 123.txt");
    EXPECT_EQ(qs::TraceRollOverPath(L"C:", LocalTime(987, 1, 2, 3, 4, 5, 6)),
              L"C:\\Vantrel_TraceLog_0987-01-02 030405 006.txt");
}

TEST(TraceFolders, QualifiedFoldersAndTheFoldersToCreate)
{
    struct Case
    {
        std::wstring folder;
        bool qualified;
        std::vector<std::wstring> chain;
    };
    const Case cases[] = {
        {L"C:", true, {}},
        {L"C:\\", true, {}},
        {L"C:\\ProgramData\\Morvane", true, {L"C:\\ProgramData", L"C:\\ProgramData\\Morvane"}},
        {L"d:\\logs\\", true, {L"d:\\logs"}},
        {L"C:\\a\\\\b", true, {L"C:\\a", L"C:\\a\\\\b"}},
        {L"\\\\server\\share", true, {}},
        {L"\\\\server\\share\\logs\\qs", true, {L"\\\\server\\share\\logs", L"\\\\server\\share\\logs\\qs"}},
        {L"relative\\logs", false, {}},
        {L"\\rooted\\logs", false, {}},
        {L"C:logs", false, {}},
        {L"", false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "folder " << testing::PrintToString(c.folder));
        EXPECT_EQ(qs::IsFullyQualifiedFolder(c.folder), c.qualified);
        EXPECT_EQ(qs::FolderChain(c.folder), c.chain);
    }
}

} // namespace
