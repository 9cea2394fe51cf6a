// The trace log writing for real: its file, its folder, roll-over, the machine-wide mutex and the
// security of both, the entry and exit records. Each case writes to a folder and a mutex of its own.
#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include "QSFramework/com/Handles.h"
#include "QSFramework/trace/QSTrace.h"
#include "QSFramework/trace/QSTraceSecurity.h"
#include "TraceFileSupport.h"
#include "support/TempFolder.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace
{

using qs::CQSTrace;
using qs::TraceConfig;
using qstest::AsText;
using qstest::ReadBytes;
using qstest::RecordsIn;

constexpr std::uint64_t kFiveMiB = 5242880;

std::wstring ZeroPadded(unsigned long value, size_t digits)
{
    std::wstring text = std::to_wstring(value);
    return std::wstring(digits > text.size() ? digits - text.size() : 0, L'0') + text;
}

// The message of a record written from this source file: what follows its source line column.
std::wstring MessageOf(const std::wstring& record)
{
    const std::wstring source = L" " + qs::FitColumn(L"QSTraceTest", qs::kTraceSourceColumnWidth) + L" ";
    const size_t at = record.find(source);
    if (at == std::wstring::npos)
    {
        ADD_FAILURE() << "not a record of this file: " << testing::PrintToString(record);
        return record;
    }
    return record.substr(at + source.size() + 7);
}

void SetLastWriteLocal(const std::wstring& path, const SYSTEMTIME& local)
{
    qs::UniqueFile file(::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file);
    SYSTEMTIME utc{};
    FILETIME written{};
    ASSERT_TRUE(::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc));
    ASSERT_TRUE(::SystemTimeToFileTime(&utc, &written));
    ASSERT_TRUE(::SetFileTime(file.Get(), nullptr, nullptr, &written));
}

// A trace file of `size` bytes starting with its byte-order mark, zeros after it.
void MakeTraceFile(const std::wstring& path, std::uint64_t size)
{
    qs::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(file);
    if (size >= 2)
    {
        const BYTE bom[] = {0xFF, 0xFE};
        DWORD written = 0;
        ASSERT_TRUE(::WriteFile(file.Get(), bom, sizeof(bom), &written, nullptr));
    }
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    ASSERT_TRUE(::SetFilePointerEx(file.Get(), end, nullptr, FILE_BEGIN));
    ASSERT_TRUE(::SetEndOfFile(file.Get()));
}

std::vector<std::wstring> FilesIn(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    qs::UniqueFind find(::FindFirstFileW((folder + L"\\*").c_str(), &entry));
    if (!find)
        return names;
    do
    {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(name);
    } while (::FindNextFileW(find.Get(), &entry));
    return names;
}

// A folder and a mutex name of the running case's own.
class TraceFile : public testing::Test
{
protected:
    void SetUp() override
    {
        const std::wstring name = qs::WidenUtf8(testing::UnitTest::GetInstance()->current_test_info()->name());
        m_mutexName = L"Global\\QSTraceTest-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + name;
        FreshFolder();
    }

    // Replaces the case's folder by a new, empty one.
    void FreshFolder()
    {
        m_temp.reset();
        m_temp = std::make_unique<qs::test::TempFolder>();
        m_folder = m_temp->Path();
        ASSERT_TRUE(qs::test::FileExists(m_folder));
    }

    TraceConfig Config(DWORD level = qs::kTraceLevelDetail) const
    {
        TraceConfig config;
        config.level = level;
        config.folder = m_folder;
        return config;
    }
    std::wstring FilePath() const { return m_folder + L"\\Vantrel_TraceLog.txt"; }
    std::vector<std::wstring> Records() const
    {
        const auto bytes = ReadBytes(FilePath());
        if (!bytes)
        {
            ADD_FAILURE() << "no trace file";
            return {};
        }
        return RecordsIn(*bytes);
    }
    std::vector<std::wstring> Messages() const
    {
        std::vector<std::wstring> messages;
        for (const std::wstring& record : Records())
            messages.push_back(MessageOf(record));
        return messages;
    }

    std::unique_ptr<qs::test::TempFolder> m_temp;
    std::wstring m_folder;
    std::wstring m_mutexName;
};

TEST_F(TraceFile, DefaultConfigurationWritesNothing)
{
    TraceConfig config;
    config.folder = m_folder;
    CQSTrace trace(config, m_mutexName.c_str());
    EXPECT_EQ(trace.Trace(qs::kTraceLevelFailure, __FILE__, __PRETTY_FUNCTION__, __LINE__, L"failure"), S_OK);
    EXPECT_EQ(trace.Trace(qs::kTraceLevelDetail, __FILE__, __PRETTY_FUNCTION__, __LINE__, L"detail"), S_OK);
    {
        qs::CTraceScope scope(trace, __FILE__, __PRETTY_FUNCTION__, __LINE__);
    }
    EXPECT_FALSE(qs::test::FileExists(FilePath()));
}

TEST_F(TraceFile, RecordColumns)
{
    CQSTrace trace(Config(), m_mutexName.c_str());
    const int line = __LINE__;
    ASSERT_EQ(trace.Trace(qs::kTraceLevelDetail, __FILE__, __PRETTY_FUNCTION__, line, L"value %d of %ls", 7, L"seven"),
              S_OK);

    const std::vector<std::wstring> records = Records();
    ASSERT_EQ(records.size(), 1u);
    const std::wstring& record = records[0];
    SCOPED_TRACE(testing::PrintToString(record));
    const std::wstring ids = L" " + ZeroPadded(::GetCurrentProcessId(), 5) + L" " +
                             ZeroPadded(::GetCurrentThreadId(), 5) + L" QSTraceTest" + std::wstring(21, L' ') + L" " +
                             ZeroPadded(line, 6) + L" value 7 of seven";
    EXPECT_EQ(record.size() >= ids.size() ? record.substr(record.size() - ids.size()) : record, ids);
    // The process column holds 16 characters: this program's longer name is cut to 13 and "...".
    EXPECT_NE(record.find(L" test_QSFramew... " + std::wstring(16, L' ') + L" "), std::wstring::npos);
    // Date and time: "03/07/2011 14:05:09.123".
    ASSERT_GT(record.size(), 24u);
    for (size_t i : {2u, 5u})
        EXPECT_EQ(record[i], L'/');
    EXPECT_EQ(record[10], L' ');
    EXPECT_EQ(record[13], L':');
    EXPECT_EQ(record[19], L'.');
    EXPECT_EQ(record[23], L' ');
}

TEST_F(TraceFile, FunctionNamesWhenConfigured)
{
    struct Case
    {
        const char* name;
        std::function<HRESULT(CQSTrace&)> write;
        std::wstring text;
    };
    const Case cases[] = {
        {"compiler names",
         [](CQSTrace& trace) {
             return trace.WriteLine(L"", "C:\\src\\QSFramework\\qs_ipc.cpp",
                                    "virtual HRESULT qs::CMailSlotTransport::Open(const wchar_t*)", 12, L"opened");
         },
         L"opened"},
        {"names as shown",
         [](CQSTrace& trace) {
             return trace.WriteLine(L"", L"qs_ipc", L"qs::CMailSlotTransport::Open", 12, L"opened");
         },
         L"opened"},
        {"entry with names as shown",
         [](CQSTrace& trace) { return trace.Enter(std::wstring_view(L"qs_ipc"), L"qs::CMailSlotTransport::Open", 12); },
         L"*** ENTER ***"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::DeleteFileW(FilePath().c_str());
        TraceConfig config = Config();
        config.functionNames = true;
        config.entryExit = 1;
        CQSTrace trace(config, m_mutexName.c_str());
        ASSERT_EQ(c.write(trace), S_OK);

        const std::vector<std::wstring> records = Records();
        ASSERT_EQ(records.size(), 1u);
        const std::wstring tail = L" " + qs::FitColumn(L"qs_ipc", qs::kTraceSourceColumnWidth) +
                                  L" 000012 (qs::CMailSlotTransport::Open) " + c.text;
        ASSERT_GE(records[0].size(), tail.size());
        EXPECT_EQ(records[0].substr(records[0].size() - tail.size()), tail);
    }
}

TEST_F(TraceFile, ByteOrderMarkOnlyAtTheStartOfANewFile)
{
    const BYTE earlier[] = {0xFF, 0xFE, 'o', 0, 'l', 0, 'd', 0, '\r', 0, '\n', 0};
    struct Case
    {
        const char* name;
        std::optional<std::vector<BYTE>> existing;
        std::vector<std::wstring> records; // the messages of earlier records are the whole records
    };
    const Case cases[] = {
        {"no file", std::nullopt, {}},
        {"empty file", std::vector<BYTE>{}, {}},
        {"file with a record", std::vector<BYTE>(std::begin(earlier), std::end(earlier)), {L"old"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::DeleteFileW(FilePath().c_str());
        if (c.existing)
        {
            qs::UniqueFile file(::CreateFileW(FilePath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
            ASSERT_TRUE(file);
            DWORD written = 0;
            ASSERT_TRUE(
                ::WriteFile(file.Get(), c.existing->data(), static_cast<DWORD>(c.existing->size()), &written, nullptr));
        }
        CQSTrace trace(Config(), m_mutexName.c_str());
        ASSERT_EQ(trace.Trace(qs::kTraceLevelFailure, __FILE__, __PRETTY_FUNCTION__, __LINE__, L"first"), S_OK);
        ASSERT_EQ(trace.Trace(qs::kTraceLevelFailure, __FILE__, __PRETTY_FUNCTION__, __LINE__, L"second"), S_OK);

        const auto bytes = ReadBytes(FilePath());
        ASSERT_TRUE(bytes);
        const std::wstring text = AsText(*bytes);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text[0], L'\xFEFF');
        EXPECT_EQ(text.find(L'\xFEFF', 1), std::wstring::npos);
        std::vector<std::wstring> expected = c.records;
        expected.push_back(L"first");
        expected.push_back(L"second");
        std::vector<std::wstring> messages;
        for (const std::wstring& record : Records())
            messages.push_back(record == L"old" ? record : MessageOf(record));
        EXPECT_EQ(messages, expected);
    }
}

TEST_F(TraceFile, LevelFilter)
{
    CQSTrace trace(Config(qs::kTraceLevelFailure), m_mutexName.c_str());
    EXPECT_EQ(trace.Trace(qs::kTraceLevelDetail, __FILE__, __PRETTY_FUNCTION__, __LINE__, L"detail"), S_OK);
    EXPECT_EQ(trace.Trace(qs::kTraceLevelFailure, __FILE__, __PRETTY_FUNCTION__, __LINE__, L"failure"), S_OK);
    EXPECT_EQ(trace.Trace(0, __FILE__, __PRETTY_FUNCTION__, __LINE__, L"level 0"), S_OK);
    EXPECT_EQ(Messages(), (std::vector<std::wstring>{L"failure", L"level 0"}));
}

TEST_F(TraceFile, ModuleFilter)
{
    struct Case
    {
        const wchar_t* moduleList;
        std::vector<std::wstring> written;
    };
    const Case cases[] = {
        {L"", {L"from db_manager", L"from qs_ipc"}},
        {L"db_manager", {L"from db_manager"}},
        {L"DB_Manager;Test_QSFramework_Trace", {L"from db_manager", L"from qs_ipc"}},
        {L"qsdb", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.moduleList)));
        ::DeleteFileW(FilePath().c_str());
        TraceConfig config = Config();
        config.moduleList = c.moduleList;
        CQSTrace trace(config, m_mutexName.c_str());
        EXPECT_EQ(trace.WriteLine(L"", "C:\\src\\qsdb\\db_manager.cpp", "f", 1, L"from db_manager"), S_OK);
        EXPECT_EQ(trace.WriteLine(L"", "/src/QSFramework/qs_ipc.cpp", "f", 2, L"from qs_ipc"), S_OK);

        std::vector<std::wstring> written;
        if (const auto bytes = ReadBytes(FilePath()))
            for (const std::wstring& record : RecordsIn(*bytes))
                written.push_back(record.substr(record.rfind(L"from ")));
        EXPECT_EQ(written, c.written);
    }
}

// A method traced with the scope helper: entry at the start, exit at every return.
int TracedMethod(CQSTrace& trace, bool early)
{
    qs::CTraceScope scope(trace, __FILE__, __PRETTY_FUNCTION__, __LINE__);
    if (early)
        return 1;
    trace.WriteLine(L"", __FILE__, __PRETTY_FUNCTION__, __LINE__, L"body");
    return 2;
}

TEST_F(TraceFile, EntryAndExitRecordsFromTheScope)
{
    struct Case
    {
        DWORD entryExit;
        std::vector<std::wstring> messages;
    };
    const Case cases[] = {
        {0, {L"body"}},
        {1, {L"*** ENTER ***", L"body", L"*** LEAVE ***", L"*** ENTER ***", L"*** LEAVE ***"}},
        {2, {L"body"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "TraceEntryExit " << c.entryExit);
        ::DeleteFileW(FilePath().c_str());
        TraceConfig config = Config(0);
        config.entryExit = c.entryExit;
        config.functionNames = true;
        CQSTrace trace(config, m_mutexName.c_str());
        EXPECT_EQ(TracedMethod(trace, false), 2);
        EXPECT_EQ(TracedMethod(trace, true), 1);

        std::vector<std::wstring> messages;
        for (const std::wstring& message : Messages())
        {
            const std::wstring name = L"({anonymous}::TracedMethod) ";
            EXPECT_EQ(message.substr(0, name.size()), name);
            messages.push_back(message.substr(message.find(L") ") + 2));
        }
        EXPECT_EQ(messages, c.messages);
    }
}

TEST_F(TraceFile, RollOverAtTheCapNeverBelowFiveMiB)
{
    SYSTEMTIME lastWrite{};
    lastWrite.wYear = 2011;
    lastWrite.wMonth = 3;
    lastWrite.wDay = 7;
    lastWrite.wHour = 14;
    lastWrite.wMinute = 5;
    lastWrite.wSecond = 9;
    lastWrite.wMilliseconds = 123;
    const std::wstring rolledName = L"Vantrel_TraceLog_2011-03-07 140509 123.txt";

    struct Case
    {
        DWORD maxFileSizeMB;
        std::uint64_t size;
        bool rolled;
    };
    const Case cases[] = {
        {1, kFiveMiB - 1, false}, {1, kFiveMiB, true}, {0, kFiveMiB, true}, {6, kFiveMiB, false}, {6, 6291456, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.maxFileSizeMB << " MiB, file of " << c.size);
        FreshFolder();
        MakeTraceFile(FilePath(), c.size);
        SetLastWriteLocal(FilePath(), lastWrite);
        TraceConfig config = Config();
        config.maxFileSizeMB = c.maxFileSizeMB;
        CQSTrace trace(config, m_mutexName.c_str());
        ASSERT_EQ(trace.Trace(qs::kTraceLevelDetail, __FILE__, __PRETTY_FUNCTION__, __LINE__, L"appended"), S_OK);

        const std::wstring grownPath = c.rolled ? m_folder + L"\\" + rolledName : FilePath();
        EXPECT_EQ(FilesIn(m_folder), std::vector<std::wstring>{grownPath.substr(m_folder.size() + 1)});
        const auto grown = ReadBytes(grownPath);
        ASSERT_TRUE(grown);
        const std::wstring tail = AsText(*grown, static_cast<size_t>(c.size));
        EXPECT_NE(tail.find(L" appended\r\n"), std::wstring::npos);
        EXPECT_GT(grown->size(), c.size);

        if (c.rolled)
        {
            // The next record starts a new file.
            ASSERT_EQ(trace.Trace(qs::kTraceLevelDetail, __FILE__, __PRETTY_FUNCTION__, __LINE__, L"fresh"), S_OK);
            EXPECT_EQ(Messages(), std::vector<std::wstring>{L"fresh"});
        }
    }
}

TEST_F(TraceFile, MissingFoldersAreCreated)
{
    TraceConfig config = Config();
    config.folder = m_folder + L"\\new\\deeper\\logs";
    CQSTrace trace(config, m_mutexName.c_str());
    ASSERT_EQ(trace.Trace(qs::kTraceLevelDetail, __FILE__, __PRETTY_FUNCTION__, __LINE__, L"made"), S_OK);
    const auto bytes = ReadBytes(config.folder + L"\\Vantrel_TraceLog.txt");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(RecordsIn(*bytes).size(), 1u);
}

TEST_F(TraceFile, FoldersCreatedForAFailedRecordAreRemoved)
{
    // "new" and "deeper" can be made, the last folder cannot.
    TraceConfig config = Config();
    config.folder = m_folder + L"\\new\\deeper\\" + std::wstring(300, L'x');
    CQSTrace trace(config, m_mutexName.c_str());
    EXPECT_TRUE(FAILED(trace.Trace(qs::kTraceLevelDetail, __FILE__, __PRETTY_FUNCTION__, __LINE__, L"lost")));
    EXPECT_EQ(FilesIn(m_folder), std::vector<std::wstring>{});
}

struct AllowedAce
{
    std::wstring sid;
    ACCESS_MASK mask;
    bool operator==(const AllowedAce&) const = default;
};

void PrintTo(const AllowedAce& ace, std::ostream* os)
{
    *os << testing::PrintToString(ace.sid) << " 0x" << std::hex << ace.mask << std::dec;
}

// The access-allowed entries of a DACL; any other kind of entry fails the case.
std::vector<AllowedAce> AllowedAces(const ACL* dacl)
{
    std::vector<AllowedAce> aces;
    if (!dacl)
    {
        ADD_FAILURE() << "no DACL: every account has every right";
        return aces;
    }
    for (DWORD index = 0; index < dacl->AceCount; ++index)
    {
        void* entry = nullptr;
        if (!::GetAce(const_cast<ACL*>(dacl), index, &entry))
        {
            ADD_FAILURE() << "unreadable entry " << index;
            continue;
        }
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE)
        {
            ADD_FAILURE() << "entry " << index << " of type " << int{header->AceType};
            continue;
        }
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        wchar_t* sidText = nullptr;
        EXPECT_TRUE(::ConvertSidToStringSidW(reinterpret_cast<PSID>(&allowed->SidStart), &sidText));
        qs::UniqueLocal sidOwner(sidText);
        aces.push_back({sidText ? sidText : L"?", allowed->Mask});
    }
    return aces;
}

constexpr wchar_t kSystem[] = L"S-1-5-18";
constexpr wchar_t kAdministrators[] = L"S-1-5-32-544";
constexpr wchar_t kEveryone[] = L"S-1-1-0";
constexpr wchar_t kOwnerRights[] = L"S-1-3-4";

// Everyone and the owner may neither change the security nor take over or delete the object.
void ExpectNoAccountButAdministratorsCanChangeSecurity(const std::vector<AllowedAce>& aces)
{
    for (const AllowedAce& ace : aces)
    {
        SCOPED_TRACE(testing::PrintToString(ace));
        if (ace.sid != kSystem && ace.sid != kAdministrators)
        {
            EXPECT_EQ(ace.mask & (WRITE_DAC | WRITE_OWNER | DELETE | GENERIC_ALL | GENERIC_WRITE), 0u);
        }
    }
}

TEST(TraceSecurity, DescriptorsGrantEveryAccountOnlyWhatTheLogNeeds)
{
    struct Case
    {
        const char* name;
        qs::UniqueLocal descriptor;
        std::vector<AllowedAce> expected;
    };
    const ACCESS_MASK fileAccess = FILE_GENERIC_READ | FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_ATTRIBUTES;
    const Case cases[] = {
        {"mutex",
         qs::TraceMutexSecurity(),
         {{kSystem, MUTEX_ALL_ACCESS},
          {kAdministrators, MUTEX_ALL_ACCESS},
          {kEveryone, SYNCHRONIZE | MUTEX_MODIFY_STATE},
          {kOwnerRights, SYNCHRONIZE | MUTEX_MODIFY_STATE}}},
        {"file",
         qs::TraceFileSecurity(),
         {{kSystem, FILE_ALL_ACCESS},
          {kAdministrators, FILE_ALL_ACCESS},
          {kEveryone, fileAccess},
          {kOwnerRights, fileAccess}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.descriptor);
        BOOL present = FALSE;
        BOOL defaulted = FALSE;
        PACL dacl = nullptr;
        ASSERT_TRUE(::GetSecurityDescriptorDacl(c.descriptor.Get(), &present, &dacl, &defaulted));
        EXPECT_TRUE(present);
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        ASSERT_TRUE(::GetSecurityDescriptorControl(c.descriptor.Get(), &control, &revision));
        EXPECT_TRUE(control & SE_DACL_PROTECTED);
        const std::vector<AllowedAce> aces = AllowedAces(dacl);
        EXPECT_EQ(aces, c.expected);
        ExpectNoAccountButAdministratorsCanChangeSecurity(aces);
    }
}

TEST_F(TraceFile, MutexIsCreatedWithTheTraceDescriptor)
{
    CQSTrace own(Config(), m_mutexName.c_str());
    CQSTrace* process = qs::ProcessTrace();
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(qs::ProcessTrace(), process);

    struct Case
    {
        const char* name;
        const CQSTrace& trace;
        std::wstring mutexName;
    };
    const Case cases[] = {
        {"own mutex", own, m_mutexName},
        {"process-wide", *process, qs::kTraceMutexName},
    };
    const std::vector<AllowedAce> expected = {
        {kSystem, MUTEX_ALL_ACCESS},
        {kAdministrators, MUTEX_ALL_ACCESS},
        {kEveryone, SYNCHRONIZE | MUTEX_MODIFY_STATE},
        {kOwnerRights, SYNCHRONIZE | MUTEX_MODIFY_STATE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.trace.MutexUsable());
        qs::UniqueHandle mutex(::OpenMutexW(READ_CONTROL, FALSE, c.mutexName.c_str()));
        ASSERT_TRUE(mutex);
        PACL dacl = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_EQ(::GetSecurityInfo(mutex.Get(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                    nullptr, &descriptor),
                  static_cast<DWORD>(ERROR_SUCCESS));
        qs::UniqueLocal descriptorOwner(descriptor);
        const std::vector<AllowedAce> aces = AllowedAces(dacl);
        EXPECT_EQ(aces, expected);
        ExpectNoAccountButAdministratorsCanChangeSecurity(aces);
    }
}

// Holds a named mutex on a thread of its own until told to let go.
class MutexHolder
{
public:
    explicit MutexHolder(const std::wstring& name)
        : m_thread([this, name] {
              qs::UniqueHandle mutex(::OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name.c_str()));
              m_acquired = mutex && ::WaitForSingleObject(mutex.Get(), 0) == WAIT_OBJECT_0;
              ::SetEvent(m_holding.Get());
              ::WaitForSingleObject(m_letGo.Get(), INFINITE);
              m_released = m_acquired && ::ReleaseMutex(mutex.Get());
          })
    {
        ::WaitForSingleObject(m_holding.Get(), INFINITE);
    }
    ~MutexHolder() { LetGo(); }

    void LetGo()
    {
        ::SetEvent(m_letGo.Get());
        if (m_thread.joinable())
            m_thread.join();
    }
    bool Acquired() const { return m_acquired; }
    bool Released() const { return m_released; }

private:
    qs::UniqueHandle m_holding{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    qs::UniqueHandle m_letGo{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    bool m_acquired = false;
    bool m_released = false;
    std::thread m_thread;
};

TEST_F(TraceFile, RecordsLeaveTheMutexFree)
{
    CQSTrace trace(Config(), m_mutexName.c_str());
    ASSERT_EQ(trace.Trace(qs::kTraceLevelDetail, __FILE__, __PRETTY_FUNCTION__, __LINE__, L"one"), S_OK);
    MutexHolder other(m_mutexName);
    EXPECT_TRUE(other.Acquired());
    other.LetGo();
    EXPECT_TRUE(other.Released());
}

TEST_F(TraceFile, WriterGoesOnAfterTheWaitLimit)
{
    CQSTrace trace(Config(), m_mutexName.c_str());
    ASSERT_TRUE(trace.MutexUsable());
    MutexHolder other(m_mutexName);
    ASSERT_TRUE(other.Acquired());

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(trace.Trace(qs::kTraceLevelDetail, __FILE__, __PRETTY_FUNCTION__, __LINE__, L"late"), S_OK);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_GE(waited.count(), 1900);
    EXPECT_LT(waited.count(), 10000);

    other.LetGo();
    EXPECT_TRUE(other.Released()) << "the holder kept its ownership";
    EXPECT_EQ(Messages(), std::vector<std::wstring>{L"late"});
}

TEST_F(TraceFile, UnusableMutexDegradesToUnsynchronisedWrites)
{
    // Another account's mutex of the same name that grants this one nothing.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:", SDDL_REVISION_1, &descriptor, nullptr));
    qs::UniqueLocal descriptorOwner(descriptor);
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor, FALSE};
    qs::UniqueHandle squatter(::CreateMutexW(&attributes, FALSE, m_mutexName.c_str()));
    ASSERT_TRUE(squatter);

    CQSTrace trace(Config(qs::kTraceLevelFailure), m_mutexName.c_str());
    EXPECT_FALSE(trace.MutexUsable());
    ASSERT_EQ(trace.Trace(qs::kTraceLevelFailure, __FILE__, __PRETTY_FUNCTION__, __LINE__, L"still written"), S_OK);

    const std::vector<std::wstring> expected = {
        L"Call to CreateMutex() failed.  Microsoft Error Code = 5",
        L"Call to OpenMutex() failed.  Microsoft Error Code = 5",
        L"Mutex could not be successfully created or opened. Log file I/O will NOT be mutexed.",
        L"still written",
    };
    std::vector<std::wstring> messages;
    for (const std::wstring& record : Records())
    {
        for (const std::wstring& text : expected)
            if (record.size() >= text.size() && record.substr(record.size() - text.size()) == text)
                messages.push_back(text);
    }
    EXPECT_EQ(messages, expected);
}

} // namespace
