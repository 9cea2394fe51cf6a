#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "QSFramework/com/Handles.h"
#include "QSFramework/tool/Subscriptions.h"
#include "support/TransportTestSupport.h"

namespace
{

using qs::ByteBuffer;
using qs::CMailSlotTransport;
using qs::CSubscriberList;
using qs::IMessageTransport;
using qstest::Bytes;

// What the fake transports did, in order, shared by all transports of one list.
struct CallLog
{
    std::vector<std::wstring> calls;
    std::vector<ByteBuffer> sent;

    // Sends to this subscriber wait until the test releases them (a receiver that stopped reading).
    std::wstring blockingName;
    qs::UniqueHandle sendEntered{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    qs::UniqueHandle sendReleased{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    bool releasedByGuard = false;

    void WaitUntilReleased()
    {
        ::SetEvent(sendEntered.Get());
        // Only a test that deadlocks gets here without a release; it then fails instead of hanging.
        if (::WaitForSingleObject(sendReleased.Get(), 10000) != WAIT_OBJECT_0)
            releasedByGuard = true;
    }
};

// A transport that records its calls; Connect and SendMessage fail for chosen connection ids.
class FakeTransport final : public IMessageTransport
{
public:
    FakeTransport(CallLog& log, std::wstring failConnect, std::wstring failSend)
        : m_log(log), m_failConnect(std::move(failConnect)), m_failSend(std::move(failSend))
    {
    }
    ~FakeTransport() override { m_log.calls.push_back(L"delete " + m_name); }

    DWORD HasMessage(bool&) noexcept override { return ERROR_INVALID_FUNCTION; }
    DWORD GetMessage(ByteBuffer&, bool&) noexcept override { return ERROR_INVALID_FUNCTION; }
    DWORD SendMessage(const ByteBuffer& message) noexcept override
    {
        m_log.calls.push_back(L"send " + m_name);
        if (m_name == m_failSend)
            return ERROR_BROKEN_PIPE;
        if (m_name == m_log.blockingName)
            m_log.WaitUntilReleased();
        m_log.sent.push_back(message);
        return 0;
    }
    DWORD StartListening(std::wstring_view, bool) noexcept override { return ERROR_INVALID_FUNCTION; }
    DWORD StopListening() noexcept override { return 0; }
    DWORD Connect(std::wstring_view computerName, std::wstring_view name) noexcept override
    {
        m_name = std::wstring(computerName) + L"/" + std::wstring(name);
        m_log.calls.push_back(L"connect " + m_name);
        return name == m_failConnect ? ERROR_FILE_NOT_FOUND : 0;
    }
    DWORD Disconnect() noexcept override
    {
        m_log.calls.push_back(L"disconnect " + m_name);
        return 0;
    }
    HANDLE GetMessageArrivedHandle() noexcept override { return nullptr; }
    bool IsRemote() noexcept override { return false; }

private:
    CallLog& m_log;
    std::wstring m_failConnect;
    std::wstring m_failSend;
    std::wstring m_name;
};

CSubscriberList::TransportFactory FakeFactory(CallLog& log, std::wstring failConnect = L"", std::wstring failSend = L"")
{
    return [&log, failConnect, failSend]() -> std::unique_ptr<IMessageTransport> {
        return std::make_unique<FakeTransport>(log, failConnect, failSend);
    };
}

std::vector<std::wstring> Calls(std::initializer_list<const wchar_t*> calls)
{
    return std::vector<std::wstring>(calls.begin(), calls.end());
}

// Every disconnect must come before the deletions; the order among the deletions is the map's
// own business, so they are sorted.
std::vector<std::wstring> DisconnectsThenDeletes(std::vector<std::wstring> calls)
{
    const auto firstDelete = std::find_if(calls.begin(), calls.end(),
                                          [](const std::wstring& call) { return call.rfind(L"delete ", 0) == 0; });
    std::sort(firstDelete, calls.end());
    return calls;
}

TEST(SubscriberList, SubscribeTwiceKeepsOneSubscriber)
{
    CallLog log;
    CSubscriberList list(FakeFactory(log));
    EXPECT_EQ(list.Subscribe(L"HOST", L"console"), S_OK);
    EXPECT_EQ(list.Subscribe(L"HOST", L"console"), S_OK);
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_EQ(log.calls, Calls({L"connect HOST/console"}));
}

TEST(SubscriberList, FailedConnectAddsNothing)
{
    CallLog log;
    CSubscriberList list(FakeFactory(log, L"nobody"));
    EXPECT_EQ(list.Subscribe(L"", L"nobody"), E_FAIL);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(log.calls, Calls({L"connect /nobody", L"delete /nobody"}));
    // The key was not kept: the next attempt connects again.
    EXPECT_EQ(list.Subscribe(L"", L"nobody"), E_FAIL);
    EXPECT_EQ(log.calls.size(), 4u);
}

TEST(SubscriberList, FactoryWithoutTransport)
{
    CSubscriberList list([]() -> std::unique_ptr<IMessageTransport> { return nullptr; });
    EXPECT_EQ(list.Subscribe(L"", L"console"), E_OUTOFMEMORY);
    EXPECT_EQ(list.Count(), 0u);
}

TEST(SubscriberList, UnSubscribe)
{
    CallLog log;
    CSubscriberList list(FakeFactory(log));
    EXPECT_EQ(list.UnSubscribe(L"", L"console"), E_FAIL);
    ASSERT_EQ(list.Subscribe(L"", L"console"), S_OK);
    // Keys are case-sensitive.
    EXPECT_EQ(list.UnSubscribe(L"", L"CONSOLE"), E_FAIL);
    EXPECT_EQ(list.UnSubscribe(L"", L"console"), S_OK);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.UnSubscribe(L"", L"console"), E_FAIL);
    EXPECT_EQ(log.calls, Calls({L"connect /console", L"disconnect /console", L"delete /console"}));
}

TEST(SubscriberList, BroadcastsInKeyOrderPastAFailingSubscriber)
{
    CallLog log;
    CSubscriberList list(FakeFactory(log, L"", L"b/2"));
    // Subscribed out of order; code-unit order puts "B" before "a" and "a" before "b".
    for (const auto& [computer, id] : {std::pair{L"b", L"2"}, {L"a", L"9"}, {L"b", L"10"}, {L"B", L"5"}})
        ASSERT_EQ(list.Subscribe(computer, id), S_OK);
    log.calls.clear();

    list.SendStatus(2000, 13);
    EXPECT_EQ(log.calls, Calls({L"send B/5", L"send a/9", L"send b/10", L"send b/2"}));
    EXPECT_EQ(log.sent.size(), 3u);

    log.calls.clear();
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(DisconnectsThenDeletes(log.calls),
              Calls({L"disconnect B/5", L"disconnect a/9", L"disconnect b/10", L"disconnect b/2", L"delete B/5",
                     L"delete a/9", L"delete b/10", L"delete b/2"}));
}

TEST(SubscriberList, AddressOutsideTheMailslotNamespaceIsRefused)
{
    CallLog log;
    CSubscriberList list(FakeFactory(log));
    // "\\.\C:\data\victim.txt\mailslot\.." is the file itself.
    EXPECT_EQ(list.Subscribe(L".\\C:\\data\\victim.txt", L".."), E_INVALIDARG);
    EXPECT_EQ(list.Subscribe(L"", L""), E_INVALIDARG);
    EXPECT_EQ(list.Subscribe(L"", L"..\\..\\C:\\data\\victim.txt"), E_INVALIDARG);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_TRUE(log.calls.empty()) << "no transport is made for a refused address";
}

// A broadcast sends with no lock held: while one subscriber's send waits, the list can be read
// and changed. A subscriber removed meanwhile gets the message in flight, and its transport is
// disconnected only after that send has returned.
TEST(SubscriberList, SubscribersChangeWhileASendWaits)
{
    CallLog log;
    log.blockingName = L"/a-slow";
    CSubscriberList list(FakeFactory(log));
    ASSERT_EQ(list.Subscribe(L"", L"a-slow"), S_OK);
    ASSERT_EQ(list.Subscribe(L"", L"b-fast"), S_OK);
    log.calls.clear();

    std::thread broadcast([&list] { list.SendStatus(2000, 13); });
    ASSERT_EQ(::WaitForSingleObject(log.sendEntered.Get(), 10000), WAIT_OBJECT_0);
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.Subscribe(L"", L"c-new"), S_OK);
    EXPECT_EQ(list.UnSubscribe(L"", L"a-slow"), S_OK);
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(log.calls, Calls({L"send /a-slow", L"connect /c-new"}));
    ::SetEvent(log.sendReleased.Get());
    broadcast.join();
    EXPECT_FALSE(log.releasedByGuard) << "the list waited for a send";

    // The broadcast went to the subscribers of its start, in key order; the new one hears the next.
    EXPECT_EQ(log.calls,
              Calls({L"send /a-slow", L"connect /c-new", L"send /b-fast", L"disconnect /a-slow", L"delete /a-slow"}));
    log.calls.clear();
    list.SendStatus(2000, 15);
    EXPECT_EQ(log.calls, Calls({L"send /b-fast", L"send /c-new"}));
}

TEST(SubscriberList, BroadcastPayloadBytes)
{
    struct Case
    {
        const char* what;
        std::function<void(CSubscriberList&)> send;
        ByteBuffer expected;
    } cases[] = {
        {"status", [](CSubscriberList& l) { l.SendStatus(2000, 15); }, Bytes().U32(2000).U32(15)},
        {"text", [](CSubscriberList& l) { l.SendText(2006, 33, L"Done "); },
         Bytes().U32(2006).U32(33).U32(5).Utf16(L"Done ")},
        {"empty text", [](CSubscriberList& l) { l.SendText(2005, 0, L""); }, Bytes().U32(2005).U32(0).U32(0)},
        {"text with a double percentage",
         [](CSubscriberList& l) { l.SendTextWithPercentage(2001, L"Scanning C:\\", 12.5); },
         Bytes().U32(2001).U32(12).Utf16(L"Scanning C:\\").F64(12.5)},
        {"payload as given",
         [](CSubscriberList& l) {
             l.SendPayload(ByteBuffer{1, 2, 3});
         },
         ByteBuffer{1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CallLog log;
        CSubscriberList list(FakeFactory(log));
        ASSERT_EQ(list.Subscribe(L"", L"console"), S_OK);
        c.send(list);
        ASSERT_EQ(log.sent.size(), 1u);
        EXPECT_EQ(log.sent[0], c.expected);
    }
}

TEST(SubscriberList, DestructionDisconnectsEverySubscriber)
{
    CallLog log;
    {
        CSubscriberList list(FakeFactory(log));
        ASSERT_EQ(list.Subscribe(L"", L"a"), S_OK);
        ASSERT_EQ(list.Subscribe(L"", L"b"), S_OK);
        log.calls.clear();
    }
    EXPECT_EQ(DisconnectsThenDeletes(log.calls),
              Calls({L"disconnect /a", L"disconnect /b", L"delete /a", L"delete /b"}));
}

// With the real transport and real mailslots.

TEST(SubscriberListMailslots, SubscribeWhereNobodyListensFails)
{
    CSubscriberList list;
    EXPECT_EQ(list.Subscribe(L"", qstest::UniqueMailslotName()), E_FAIL);
    EXPECT_EQ(list.Count(), 0u);
}

TEST(SubscriberListMailslots, SubscribeTwiceToARealMailslot)
{
    const std::wstring name = qstest::UniqueMailslotName();
    CMailSlotTransport receiver;
    ASSERT_EQ(receiver.StartListening(name, false), 0u);
    CSubscriberList list;
    EXPECT_EQ(list.Subscribe(L"", name), S_OK);
    EXPECT_EQ(list.Subscribe(L"", name), S_OK);
    EXPECT_EQ(list.Count(), 1u);
    list.SendStatus(2000, 10);
    ByteBuffer message;
    bool nothingDelivered = true;
    ASSERT_EQ(receiver.GetMessage(message, nothingDelivered), 0u);
    EXPECT_EQ(message, Bytes().U32(2000).U32(10).Get());
    bool exists = true;
    ASSERT_EQ(receiver.HasMessage(exists), 0u);
    EXPECT_FALSE(exists);
}

TEST(SubscriberListMailslots, LocalNameInTwoCasesMakesTwoLocalSubscribers)
{
    const std::wstring name = qstest::UniqueMailslotName();
    CMailSlotTransport receiver;
    ASSERT_EQ(receiver.StartListening(name, false), 0u);
    std::vector<IMessageTransport*> made;
    CSubscriberList list([&made]() -> std::unique_ptr<IMessageTransport> {
        auto transport = std::make_unique<CMailSlotTransport>();
        made.push_back(transport.get());
        return transport;
    });
    const std::wstring local = qstest::LocalComputerName();
    EXPECT_EQ(list.Subscribe(local, name), S_OK);
    EXPECT_EQ(list.Subscribe(qstest::SwapCase(local), name), S_OK);
    EXPECT_EQ(list.Count(), 2u);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_FALSE(made[0]->IsRemote());
    EXPECT_FALSE(made[1]->IsRemote());

    // Both write to the one mailslot; each is a new sender, so both messages carry number 0.
    list.SendStatus(2000, 13);
    receiver.SetAllowDuplicates(true);
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(testing::Message() << "message " << i);
        ByteBuffer message;
        bool nothingDelivered = true;
        ASSERT_EQ(receiver.GetMessage(message, nothingDelivered), 0u);
        EXPECT_FALSE(nothingDelivered);
        EXPECT_EQ(message, Bytes().U32(2000).U32(13).Get());
    }
}

TEST(SubscriberListMailslots, ClosedSubscriberDoesNotStopTheOthers)
{
    const std::wstring names[] = {qstest::UniqueMailslotName(), qstest::UniqueMailslotName(),
                                  qstest::UniqueMailslotName()};
    CMailSlotTransport receivers[3];
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(receivers[i].StartListening(names[i], false), 0u);
    CSubscriberList list;
    for (const std::wstring& name : names)
        ASSERT_EQ(list.Subscribe(L"", name), S_OK);

    list.SendText(2006, 0, L"Started");
    receivers[1].StopListening();
    list.SendText(2006, 33, L"file C:\\a processed");
    list.SendStatus(2000, 15);

    const ByteBuffer expected[] = {Bytes().U32(2006).U32(0).U32(7).Utf16(L"Started"),
                                   Bytes().U32(2006).U32(33).U32(19).Utf16(L"file C:\\a processed"),
                                   Bytes().U32(2000).U32(15)};
    for (int i : {0, 2})
    {
        SCOPED_TRACE(testing::Message() << "receiver " << i);
        for (const ByteBuffer& payload : expected)
        {
            ByteBuffer message;
            bool nothingDelivered = true;
            ASSERT_EQ(receivers[i].GetMessage(message, nothingDelivered), 0u);
            EXPECT_FALSE(nothingDelivered);
            EXPECT_EQ(message, payload);
        }
    }
}

} // namespace
