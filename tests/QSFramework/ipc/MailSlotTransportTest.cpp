#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <optional>
#include <utility>

#include "QSFramework/ipc/qs_ipc.h"
#include "support/TempFolder.h"
#include "support/TransportTestSupport.h"

namespace
{

using qs::ByteBuffer;
using qs::CMailSlotTransport;
using qstest::Bytes;
using qstest::RawMailslot;
using qstest::RecordingTrace;

// The number and payload of one wire message, as a receiver that knows nothing of the transport
// reads them.
struct WireMessage
{
    std::uint32_t number;
    ByteBuffer payload;
};

std::optional<WireMessage> SplitWire(const ByteBuffer& bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    const std::uint32_t number = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t{bytes[3]} << 24);
    return WireMessage{number, ByteBuffer(bytes.begin() + 4, bytes.end())};
}

bool IsSignalled(HANDLE event) { return ::WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

TEST(MailslotNames, PathsAndEventName)
{
    EXPECT_EQ(qs::LocalMailslotPath(L"QSConsole"), L"\\\\.\\mailslot\\QSConsole");
    EXPECT_EQ(qs::RemoteMailslotPath(L"SERVER7", L"QSConsole"), L"\\\\SERVER7\\mailslot\\QSConsole");
    EXPECT_EQ(qs::MessageArrivedEventName(L"QSConsole"), L"Global\\QSConsole");
}

TEST(MailslotNames, LocalComputerDecision)
{
    const std::wstring local = qstest::LocalComputerName();
    ASSERT_FALSE(local.empty());
    struct Case
    {
        std::wstring computer;
        bool local;
    } cases[] = {
        {L"", true},   {local, true},         {qstest::SwapCase(local), true},
        {L".", false}, {local + L"X", false}, {L"QSNOSUCHHOST", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "computer \"" << std::string(c.computer.begin(), c.computer.end()) << "\"");
        EXPECT_EQ(qs::IsLocalComputer(c.computer), c.local);
    }
}

// A receiver listening on a fresh mailslot name, and the trace lines of the transports under test.
class MailSlotTransportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_name = qstest::UniqueMailslotName();
        ASSERT_EQ(m_receiver.StartListening(m_name, false), 0u);
    }

    // Reads one message from the receiver.
    std::optional<ByteBuffer> Receive()
    {
        ByteBuffer message;
        bool nothingDelivered = false;
        EXPECT_EQ(m_receiver.GetMessage(message, nothingDelivered), 0u);
        if (nothingDelivered)
        {
            EXPECT_TRUE(message.empty());
            return std::nullopt;
        }
        return message;
    }

    std::wstring m_name;
    RecordingTrace m_receiverTrace;
    CMailSlotTransport m_receiver{m_receiverTrace};
    RecordingTrace m_senderTrace;
    CMailSlotTransport m_sender{m_senderTrace};
};

TEST(MailSlotTransport, LocalConnectUnderEveryLocalName)
{
    const std::wstring local = qstest::LocalComputerName();
    for (const std::wstring& computer : {std::wstring(), local, qstest::SwapCase(local)})
    {
        SCOPED_TRACE(testing::Message() << "computer \"" << std::string(computer.begin(), computer.end()) << "\"");
        const std::wstring name = qstest::UniqueMailslotName();
        CMailSlotTransport receiver;
        ASSERT_EQ(receiver.StartListening(name, false), 0u);
        RecordingTrace trace;
        CMailSlotTransport sender(trace);
        ASSERT_EQ(sender.Connect(computer, name), 0u);
        EXPECT_FALSE(sender.IsRemote());
        EXPECT_TRUE(trace.HasLine(L"Mailslot name for local connecton == \\\\.\\mailslot\\" + name));
        EXPECT_TRUE(trace.HasLine(L"m_MessageArrivedEventName == Global\\" + name));

        ASSERT_EQ(sender.SendMessage(Bytes().Raw({1, 2, 3})), 0u);
        EXPECT_TRUE(IsSignalled(receiver.GetMessageArrivedHandle()));
        EXPECT_TRUE(trace.HasLine(L"Return code from SetEvent(m_hMessageArrivedEvent) == TRUE"));
        ByteBuffer message;
        bool nothingDelivered = true;
        ASSERT_EQ(receiver.GetMessage(message, nothingDelivered), 0u);
        EXPECT_FALSE(nothingDelivered);
        EXPECT_EQ(message, ByteBuffer({1, 2, 3}));
    }
}

TEST(MailSlotTransport, StepLinesOfADisabledLevelAreNotWritten)
{
    const std::wstring name = qstest::UniqueMailslotName();
    CMailSlotTransport receiver;
    ASSERT_EQ(receiver.StartListening(name, false), 0u);
    RecordingTrace trace;
    trace.stepsEnabled = false;
    CMailSlotTransport sender(trace);
    ASSERT_EQ(sender.Connect(L"", name), 0u);
    ASSERT_EQ(sender.SendMessage(Bytes().Raw({1})), 0u);
    EXPECT_TRUE(trace.LinesStartingWith(L"").empty());
    EXPECT_FALSE(trace.records.empty()) << "entry and exit lines follow their own switch";
}

TEST_F(MailSlotTransportTest, ConnectOpensTheNamedEvent)
{
    ASSERT_EQ(m_sender.Connect(L"", m_name), 0u);
    const std::wstring eventName = L"Global\\" + m_name;
    qs::UniqueHandle event(::OpenEventW(SYNCHRONIZE, FALSE, eventName.c_str()));
    EXPECT_TRUE(event.IsValid());
    EXPECT_NE(m_receiver.GetMessageArrivedHandle(), nullptr);
    EXPECT_EQ(m_receiverTrace.LinesStartingWith(L"Value of m_hMessageArrivedEvent == 0x").size(), 1u);
}

TEST_F(MailSlotTransportTest, SenderNumbersItsMessagesFromZero)
{
    const std::wstring name = qstest::UniqueMailslotName();
    RawMailslot raw(name);
    ASSERT_TRUE(raw.IsValid());
    ASSERT_EQ(m_sender.Connect(L"", name), 0u);
    const ByteBuffer payloads[] = {Bytes().U32(2000).U32(13), {}, Bytes().Raw({0xAB})};
    for (const ByteBuffer& payload : payloads)
        ASSERT_EQ(m_sender.SendMessage(payload), 0u);
    EXPECT_EQ(m_senderTrace.LinesStartingWith(L"Increment the message number").size(), 3u);

    const std::vector<ByteBuffer> wire = raw.ReadAll();
    ASSERT_EQ(wire.size(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(testing::Message() << "message " << i);
        const auto message = SplitWire(wire[i]);
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->number, i);
        EXPECT_EQ(message->payload, payloads[i]);
    }
}

TEST_F(MailSlotTransportTest, ReceiverDropsRepeatsAndShortMessages)
{
    // One delivery per raw message: its payload, or nothing.
    struct Case
    {
        const char* what;
        bool allowDuplicates;
        std::vector<ByteBuffer> wire;
        std::vector<std::optional<ByteBuffer>> delivered;
        std::vector<std::wstring> traceLines;
    } cases[] = {
        {"a fresh receiver takes message 0",
         false,
         {Bytes().U32(0).Raw({'a'}), Bytes().U32(1).Raw({'b'})},
         {ByteBuffer{'a'}, ByteBuffer{'b'}},
         {}},
        {"a repeated number is dropped",
         false,
         {Bytes().U32(5).Raw({'a'}), Bytes().U32(5).Raw({'b'})},
         {ByteBuffer{'a'}, std::nullopt},
         {L"Duplicated message: the_message_number (5) == m_MessageNumber (&u) && !m_AllowDuplicates"}},
        {"a repeated number is taken when duplicates are allowed",
         true,
         {Bytes().U32(5).Raw({'a'}), Bytes().U32(5).Raw({'b'})},
         {ByteBuffer{'a'}, ByteBuffer{'b'}},
         {}},
        {"only a repeat of the message just before is dropped",
         false,
         {Bytes().U32(5).Raw({'a'}), Bytes().U32(6).Raw({'b'}), Bytes().U32(5).Raw({'c'})},
         {ByteBuffer{'a'}, ByteBuffer{'b'}, ByteBuffer{'c'}},
         {}},
        {"a dropped repeat does not move the last number",
         false,
         {Bytes().U32(7), Bytes().U32(7), Bytes().U32(7)},
         {ByteBuffer{}, std::nullopt, std::nullopt},
         {}},
        {"a 2-byte message is illegal",
         false,
         {Bytes().Raw({1, 2}), Bytes().U32(0).Raw({'x'})},
         {std::nullopt, ByteBuffer{'x'}},
         {L"Illegal message size: size (2) < sizeof(the_message_number) 4)"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::wstring name = qstest::UniqueMailslotName();
        RecordingTrace trace;
        CMailSlotTransport receiver(trace);
        receiver.SetAllowDuplicates(c.allowDuplicates);
        ASSERT_EQ(receiver.StartListening(name, false), 0u);
        for (const ByteBuffer& bytes : c.wire)
            ASSERT_EQ(qstest::WriteRawMessage(name, bytes), 0u);
        for (size_t i = 0; i < c.delivered.size(); ++i)
        {
            SCOPED_TRACE(testing::Message() << "message " << i);
            ByteBuffer message{0xEE};
            bool nothingDelivered = false;
            ASSERT_EQ(receiver.GetMessage(message, nothingDelivered), 0u);
            EXPECT_EQ(nothingDelivered, !c.delivered[i].has_value());
            EXPECT_EQ(message, c.delivered[i].value_or(ByteBuffer{}));
        }
        bool exists = true;
        ASSERT_EQ(receiver.HasMessage(exists), 0u);
        EXPECT_FALSE(exists);
        for (const std::wstring& line : c.traceLines)
            EXPECT_TRUE(trace.HasLine(line)) << std::string(line.begin(), line.end());
    }
}

TEST_F(MailSlotTransportTest, EmptyMailslotDeliversNothing)
{
    bool exists = true;
    ASSERT_EQ(m_receiver.HasMessage(exists), 0u);
    EXPECT_FALSE(exists);
    EXPECT_TRUE(m_receiverTrace.HasLine(L"Message exists == FALSE"));
    EXPECT_EQ(Receive(), std::nullopt);
    EXPECT_TRUE(m_receiverTrace.HasLine(L"No message retrieved (size == MAILSLOT_NO_MESSAGE)"));

    ASSERT_EQ(m_sender.Connect(L"", m_name), 0u);
    ASSERT_EQ(m_sender.SendMessage(Bytes().Raw({9})), 0u);
    ASSERT_EQ(m_receiver.HasMessage(exists), 0u);
    EXPECT_TRUE(exists);
    EXPECT_TRUE(m_receiverTrace.HasLine(L"Message exists == TRUE"));
    EXPECT_EQ(Receive(), ByteBuffer{9});
    EXPECT_TRUE(m_receiverTrace.HasLine(L"Message size returned from GetMailslotInfo == 5"));
}

TEST_F(MailSlotTransportTest, FailedSendKeepsTheNumber)
{
    const std::wstring name = qstest::UniqueMailslotName();
    RawMailslot raw(name);
    ASSERT_TRUE(raw.IsValid());
    ASSERT_EQ(m_sender.Connect(L"", name), 0u);
    ASSERT_EQ(m_sender.SendMessage(Bytes().Raw({'a'})), 0u);

    ASSERT_EQ(m_sender.Disconnect(), 0u);
    const DWORD error = m_sender.SendMessage(Bytes().Raw({'b'}));
    EXPECT_NE(error, 0u);
    EXPECT_TRUE(m_senderTrace.HasLine(L"Return code from WriteFile(m_Mailslot, buffer.get(), (DWORD)buffer.size(), "
                                      L"&count, NULL) == false.  Microsoft Error Code=" +
                                      std::to_wstring(error)));
    EXPECT_TRUE(m_senderTrace.HasLine(L"(DWORD)buffer.size() = 5; count=0"));

    ASSERT_EQ(m_sender.Connect(L"", name), 0u);
    ASSERT_EQ(m_sender.SendMessage(Bytes().Raw({'c'})), 0u);
    const std::vector<ByteBuffer> wire = raw.ReadAll();
    ASSERT_EQ(wire.size(), 2u);
    EXPECT_EQ(SplitWire(wire[1])->number, 1u);
    EXPECT_EQ(SplitWire(wire[1])->payload, ByteBuffer{'c'});
}

TEST_F(MailSlotTransportTest, SendersShareOneMailslot)
{
    RecordingTrace otherTrace;
    CMailSlotTransport other(otherTrace);
    ASSERT_EQ(m_sender.Connect(L"", m_name), 0u);
    ASSERT_EQ(other.Connect(L"", m_name), 0u);
    ASSERT_EQ(m_sender.SendMessage(ByteBuffer{'a'}), 0u);
    ASSERT_EQ(other.SendMessage(ByteBuffer{'b'}), 0u);
    ASSERT_EQ(m_sender.SendMessage(ByteBuffer{'c'}), 0u);
    // The second sender's message 0 follows the first sender's message 0 and is taken for a repeat.
    EXPECT_EQ(Receive(), ByteBuffer{'a'});
    EXPECT_EQ(Receive(), std::nullopt);
    EXPECT_EQ(Receive(), ByteBuffer{'c'});
}

TEST_F(MailSlotTransportTest, ConnectWithoutReceiverFails)
{
    const std::wstring name = qstest::UniqueMailslotName();
    const DWORD error = m_sender.Connect(L"", name);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(m_senderTrace.HasLine(L"Call to CreateFile(mailslot_name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | "
                                      L"FILE_SHARE_WRITE, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0) failed.  "
                                      L"Microsoft Error Code=" +
                                      std::to_wstring(error)));
}

TEST_F(MailSlotTransportTest, RemoteConnectBuildsTheRemotePath)
{
    const DWORD error = m_sender.Connect(L"QSNOSUCHHOST", m_name);
    EXPECT_TRUE(m_sender.IsRemote());
    EXPECT_TRUE(m_senderTrace.HasLine(L"Mailslot name for remote connecton == \\\\QSNOSUCHHOST\\mailslot\\" + m_name));
    // No computer of that name exists (and Wine opens no remote mailslot at all): the open fails
    // and its error is returned and traced.
    EXPECT_NE(error, 0u);
    EXPECT_TRUE(m_senderTrace.HasLine(L"Call to CreateFile(mailslot_name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | "
                                      L"FILE_SHARE_WRITE, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0) failed.  "
                                      L"Microsoft Error Code=" +
                                      std::to_wstring(error)));
}

TEST_F(MailSlotTransportTest, StartListeningTwiceOnOneNameFails)
{
    RecordingTrace trace;
    CMailSlotTransport second(trace);
    const DWORD error = second.StartListening(m_name, false);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(trace.HasLine(L"Return code from CreateMailslot(mailslot_name.c_str(), 0, 1 * 1000, NULL) == "
                              L"INVALID_HANDLE_VALUE.  Microsoft Error Code=" +
                              std::to_wstring(error)));
}

// "." is not the local computer's name, so the connection counts as remote, yet the path
// "\\.\mailslot\" + name reaches the local receiver: remote sending without a remote peer.
TEST_F(MailSlotTransportTest, RemoteLimitOf424Bytes)
{
    const std::wstring limitLine = L"*** ERROR *** Message to send exceeds supported maximum length: size == ";
    struct Case
    {
        const wchar_t* computer;
        size_t payloadSize;
        bool errorLine;
    } cases[] = {
        {L".", 420, false},
        {L".", 421, true},
        {L".", 500, true},
        {L"", 500, false},
    };
    // Every sender here is new and numbers its message 0.
    m_receiver.SetAllowDuplicates(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "computer \"" << (c.computer[0] ? "." : "") << "\", payload "
                                        << c.payloadSize);
        RecordingTrace trace;
        CMailSlotTransport sender(trace);
        ASSERT_EQ(sender.Connect(c.computer, m_name), 0u);
        EXPECT_EQ(sender.IsRemote(), c.computer[0] != L'\0');
        const ByteBuffer payload(c.payloadSize, 0x5A);
        ASSERT_EQ(sender.SendMessage(payload), 0u);

        const std::vector<std::wstring> lines = trace.LinesStartingWith(limitLine);
        if (c.errorLine)
        {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], limitLine + std::to_wstring(c.payloadSize + 4));
        }
        else
        {
            EXPECT_TRUE(lines.empty());
        }
        // Written all the same; remote writes do not signal the event.
        EXPECT_EQ(IsSignalled(m_receiver.GetMessageArrivedHandle()), !sender.IsRemote());
        EXPECT_EQ(trace.LinesStartingWith(L"Return code from SetEvent").size(), sender.IsRemote() ? 0u : 1u);
        EXPECT_EQ(Receive(), payload);
    }
}

TEST_F(MailSlotTransportTest, EveryMethodTracesEntryAndExit)
{
    bool exists = false;
    ByteBuffer message;
    const std::pair<const wchar_t*, std::function<void()>> calls[] = {
        {L"CMailSlotTransport::Connect", [&] { m_sender.Connect(L"", m_name); }},
        {L"CMailSlotTransport::SendMessageW", [&] { m_sender.SendMessage(ByteBuffer{1}); }},
        {L"CMailSlotTransport::IsRemote", [&] { m_sender.IsRemote(); }},
        {L"CMailSlotTransport::Disconnect", [&] { m_sender.Disconnect(); }},
        {L"CMailSlotTransport::HasMessage", [&] { m_sender.HasMessage(exists); }},
        {L"CMailSlotTransport::GetMessageW", [&] { m_sender.GetMessage(message, exists); }},
        {L"CMailSlotTransport::GetMessageArrivedHandle", [&] { m_sender.GetMessageArrivedHandle(); }},
        {L"CMailSlotTransport::StartListening", [&] { m_sender.StartListening(qstest::UniqueMailslotName(), false); }},
        {L"CMailSlotTransport::StopListening", [&] { m_sender.StopListening(); }},
    };
    for (const auto& [function, call] : calls)
    {
        SCOPED_TRACE(std::string(function, function + std::wcslen(function)));
        m_senderTrace.records.clear();
        call();
        ASSERT_GE(m_senderTrace.records.size(), 2u);
        const qstest::TraceRecord& first = m_senderTrace.records.front();
        const qstest::TraceRecord& last = m_senderTrace.records.back();
        EXPECT_EQ(first.function, function);
        EXPECT_EQ(first.text, L"*** ENTER ***");
        EXPECT_EQ(last.function, function);
        EXPECT_EQ(last.text, L"*** LEAVE ***");
        for (const qstest::TraceRecord& record : m_senderTrace.records)
        {
            if (record.level != 0)
            {
                EXPECT_EQ(record.level, qs::kTransportTraceLevel);
            }
        }
    }
}

// A computer name and connection id that would lead the path onto a file are refused before
// anything is opened, and the file keeps every byte.
TEST(MailSlotTransport, ConnectRefusesAddressesOutsideTheMailslotNamespace)
{
    qs::test::TempFolder folder;
    const std::string canary = "canary: these bytes must survive";
    const std::wstring victim = folder.WriteFile(L"victim.txt", canary);
    const std::wstring receiverName = qstest::UniqueMailslotName();
    CMailSlotTransport receiver;
    ASSERT_EQ(receiver.StartListening(receiverName, false), 0u);
    const struct
    {
        std::wstring computer;
        std::wstring name;
    } cases[] = {
        {L".\\" + victim, L".."},    // "\\.\<victim>\mailslot\.."
        {L"", L"..\\..\\" + victim}, // "\\.\mailslot\..\..\<victim>"
        {L".", L"..\\..\\" + victim},
        {L"", L""},                                     // the mailslot folder itself
        {L"", receiverName + L"\\..\\" + receiverName}, // a detour to an existing mailslot
        {L"", receiverName + L"."},                     // another name after trimming
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "computer \"" << std::string(c.computer.begin(), c.computer.end())
                                        << "\", name \"" << std::string(c.name.begin(), c.name.end()) << "\"");
        CMailSlotTransport sender;
        EXPECT_EQ(sender.Connect(c.computer, c.name), static_cast<DWORD>(ERROR_INVALID_NAME));
        EXPECT_NE(sender.SendMessage(ByteBuffer(16, 0x5A)), 0u);
    }
    EXPECT_EQ(qs::test::ReadFileBytes(victim), canary);
    bool exists = true;
    ASSERT_EQ(receiver.HasMessage(exists), 0u);
    EXPECT_FALSE(exists);
}

// What a sender is willing to write to once the platform has opened its path.
TEST(MailSlotTransport, OnlyAMailslotMayTakeMessages)
{
    qs::test::TempFolder folder;
    const std::wstring file = folder.WriteFile(L"file.txt", "data");
    const std::wstring name = qstest::UniqueMailslotName();
    CMailSlotTransport receiver;
    ASSERT_EQ(receiver.StartListening(name, false), 0u);
    const struct
    {
        const char* what;
        std::wstring path;
        bool mailslot;
    } cases[] = {
        {"a disk file", file, false},
        {"a character device", L"\\\\.\\NUL", false},
        {"a mailslot", qstest::MailslotPath(name), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        qs::UniqueFile handle(::CreateFileW(c.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(handle) << "error " << ::GetLastError();
        EXPECT_EQ(qs::MayBeMailslot(handle.Get()), c.mailslot);
    }
}

// A receiver that stops reading: once its mailslot is full a send waits at most the bound, then
// fails without writing; the next ones fail without waiting, and none of them uses up a number.
// When the receiver reads again, sending goes on with the next number.
TEST_F(MailSlotTransportTest, FullMailslotFailsTheSendAndKeepsTheNumber)
{
    const std::wstring name = qstest::UniqueMailslotName();
    RawMailslot raw(name);
    ASSERT_TRUE(raw.IsValid());
    ASSERT_EQ(m_sender.Connect(L"", name), 0u);
    const ByteBuffer payload(1000, 0x5A);
    std::uint32_t delivered = 0;
    DWORD error = 0;
    // Far more than any mailslot here holds; only a platform without a limit reaches the end.
    for (int attempt = 0; attempt < 10000 && error == 0; ++attempt)
    {
        error = m_sender.SendMessage(payload);
        if (error == 0)
            ++delivered;
    }
    ASSERT_EQ(error, static_cast<DWORD>(ERROR_TIMEOUT)) << "after " << delivered << " messages";
    EXPECT_TRUE(m_senderTrace.HasLine(L"Return code from WriteFile(m_Mailslot, buffer.get(), (DWORD)buffer.size(), "
                                      L"&count, NULL) == false.  Microsoft Error Code=" +
                                      std::to_wstring(ERROR_TIMEOUT)));
    EXPECT_TRUE(m_senderTrace.HasLine(L"(DWORD)buffer.size() = 1004; count=0"));

    // A receiver that stays away costs one bound, not one per message: ten more sends take far
    // less than ten bounds (the limit is generous; waiting each time would take ten).
    const ULONGLONG start = ::GetTickCount64();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(m_sender.SendMessage(payload), static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_LT(::GetTickCount64() - start, 5 * qs::kSendTimeoutMs);

    std::vector<ByteBuffer> wire = raw.ReadAll();
    ASSERT_EQ(wire.size(), delivered) << "a failed send writes nothing";
    ASSERT_EQ(m_sender.SendMessage(ByteBuffer{'n'}), 0u);
    wire = raw.ReadAll();
    ASSERT_EQ(wire.size(), 1u);
    EXPECT_EQ(SplitWire(wire[0])->number, delivered);
    EXPECT_EQ(SplitWire(wire[0])->payload, ByteBuffer{'n'});
}

TEST(MailSlotTransport, DestructionClosesTheMailslot)
{
    const std::wstring name = qstest::UniqueMailslotName();
    RecordingTrace trace;
    {
        CMailSlotTransport receiver(trace);
        ASSERT_EQ(receiver.StartListening(name, false), 0u);
    }
    EXPECT_TRUE(trace.HasLine(L"Call StopListening()"));
    EXPECT_TRUE(trace.HasLine(L"Call Disconnect()"));
    // The name is free again.
    CMailSlotTransport next;
    EXPECT_EQ(next.StartListening(name, false), 0u);
}

} // namespace
