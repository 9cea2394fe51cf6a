// The transport's lines as they reach a real trace file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QSFramework/ipc/qs_ipc.h"
#include "QSFramework/trace/TraceLogSink.h"
#include "TraceFileSupport.h"
#include "support/TempFolder.h"
#include "support/TransportTestSupport.h"

namespace
{

using qs::CMailSlotTransport;
using qs::CQSTrace;
using qs::CTraceLogSink;
using qs::TraceConfig;

// The records of a trace file, line ends removed; none when there is no file.
std::vector<std::wstring> ReadRecords(const std::wstring& path)
{
    const auto bytes = qstest::ReadBytes(path);
    return bytes ? qstest::RecordsIn(*bytes) : std::vector<std::wstring>();
}

bool EndsWith(const std::wstring& text, const std::wstring& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The record that ends with message, or empty.
std::wstring RecordEndingWith(const std::vector<std::wstring>& records, const std::wstring& message)
{
    for (const std::wstring& record : records)
    {
        if (EndsWith(record, message))
            return record;
    }
    return {};
}

TEST(TraceLogSink, TransportLinesInTheTraceFile)
{
    const std::wstring limitLine = L"*** ERROR *** Message to send exceeds supported maximum length: size == 504";
    // The source column: "qs_ipc" padded to 32 characters.
    const std::wstring source = L" qs_ipc" + std::wstring(26, L' ') + L" ";
    struct Case
    {
        const char* what;
        DWORD level;
        DWORD entryExit;
        bool functionNames;
        bool stepLines;
    } cases[] = {
        {"detail level with entry and exit", qs::kTraceLevelDetail, 1, false, true},
        {"detail level with function names", qs::kTraceLevelDetail, 0, true, true},
        {"failure level: entry and exit only", qs::kTraceLevelFailure, 1, false, false},
        {"default configuration", 0, 0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        qs::test::TempFolder folder;
        TraceConfig config;
        config.level = c.level;
        config.entryExit = c.entryExit;
        config.functionNames = c.functionNames;
        config.folder = folder.Path();
        const std::wstring mutexName = L"Global\\QSTraceLogSinkTest-" + std::to_wstring(::GetCurrentProcessId());
        CQSTrace trace(config, mutexName.c_str());
        CTraceLogSink sink(trace);

        const std::wstring name = qstest::UniqueMailslotName();
        CMailSlotTransport receiver;
        ASSERT_EQ(receiver.StartListening(name, false), 0u);
        {
            CMailSlotTransport sender(sink);
            ASSERT_EQ(sender.Connect(L".", name), 0u);
            ASSERT_EQ(sender.SendMessage(qs::ByteBuffer(500, 0)), 0u);
        }

        const std::vector<std::wstring> records = ReadRecords(folder / L"Vantrel_TraceLog.txt");
        const std::wstring limitRecord = RecordEndingWith(records, L" " + limitLine);
        EXPECT_EQ(!limitRecord.empty(), c.stepLines);
        if (!limitRecord.empty())
        {
            EXPECT_NE(limitRecord.find(source), std::wstring::npos) << testing::PrintToString(limitRecord);
            EXPECT_EQ(EndsWith(limitRecord, L" (CMailSlotTransport::SendMessageW) " + limitLine), c.functionNames);
        }
        const std::wstring enterRecord = RecordEndingWith(records, L" *** ENTER ***");
        EXPECT_EQ(!enterRecord.empty(), c.entryExit == 1);
        if (!enterRecord.empty())
        {
            EXPECT_NE(enterRecord.find(source), std::wstring::npos) << testing::PrintToString(enterRecord);
        }
        EXPECT_EQ(!RecordEndingWith(records, L" *** LEAVE ***").empty(), c.entryExit == 1);
    }
}

} // namespace
