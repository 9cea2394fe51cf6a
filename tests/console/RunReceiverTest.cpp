// The receiver every client follows a run with, fed by the subscriber list the tools send through.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QSFramework/com/Handles.h"
#include "QSFramework/ipc/Notifications.h"
#include "QSFramework/tool/Subscriptions.h"
#include "console/core/RunReceiver.h"

namespace
{

using qsctl::ReceivedMessage;
using qsctl::RunReceiver;

// The tool's side: its subscriber list, reached as a client reaches a tool's members.
class FakeTool final : public qsctl::ISubscriptionTarget
{
public:
    std::wstring_view InterfaceName() const override { return L"IFakeTool"; }
    HRESULT Subscribe(const std::wstring& connectionId) override
    {
        subscribed.push_back(connectionId);
        return refuse ? E_FAIL : list.Subscribe(L"", connectionId);
    }
    HRESULT Unsubscribe(const std::wstring& connectionId) override
    {
        unsubscribed.push_back(connectionId);
        return list.UnSubscribe(L"", connectionId);
    }

    qs::CSubscriberList list;
    bool refuse = false;
    std::vector<std::wstring> subscribed;
    std::vector<std::wstring> unsubscribed;
};

constexpr std::uint32_t kEnd = qs::kEventShreddingFinished;

// Writes down what it is handed; done once the status kEnd or stopEvent arrives.
class Recorder final : public qsctl::IRunFollower
{
public:
    HRESULT OnMessage(const ReceivedMessage& message) override
    {
        if (message.status != qs::DecodeStatus::Decoded)
        {
            received.push_back(L"undecoded " + std::to_wstring(message.payload.size()));
            return failOnMessage;
        }
        const qs::Notification& n = message.notification;
        received.push_back(std::to_wstring(n.code) + L" " + std::to_wstring(n.value));
        done = done || (n.code == qs::kCodeStatus && (n.value == kEnd || n.value == qs::kEventShreddingStopped));
        return failOnMessage;
    }
    bool Done() const override { return done; }
    // Stop is told once.
    HRESULT OnStop(bool& end) override
    {
        end = stopEnds;
        return ++stops == 1 ? S_OK : E_UNEXPECTED;
    }
    HRESULT RunIsOver(bool& over) override
    {
        ++overQuestions;
        over = overQuestions >= overAfter;
        if (over && onOver)
            onOver();
        return S_OK;
    }

    std::vector<std::wstring> received;
    bool done = false;
    HRESULT failOnMessage = S_OK;
    bool stopEnds = true;
    int stops = 0;
    int overAfter = 1000000; // RunIsOver says yes from this question on
    std::function<void()> onOver;
    int overQuestions = 0;
};

// Generous: only a follow that fails to end runs into it.
constexpr DWORD kLongPollMs = 20000;

TEST(RunReceiver, HandsOverEachMessageInOrderUntilTheFollowerIsDoneThenUnsubscribes)
{
    FakeTool tool;
    {
        RunReceiver receiver;
        ASSERT_EQ(receiver.ListenAndSubscribe(L"qs_receiver_test_", tool), S_OK) << receiver.FailedOperation();
        EXPECT_TRUE(receiver.Listening());
        EXPECT_EQ(receiver.Name().rfind(L"qs_receiver_test_", 0), 0u);
        tool.list.SendStatus(qs::kCodeStatus, qs::kEventShreddingStarts);
        tool.list.SendText(qs::kCodeShredderProgress, 50, L"file C:\\a.txt processed");
        tool.list.SendPayload(qs::ByteBuffer{1, 2, 3});
        tool.list.SendStatus(qs::kCodeStatus, kEnd);
        tool.list.SendStatus(qs::kCodeStatus, qs::kEventShreddingStarts); // after the end: not read

        Recorder recorder;
        EXPECT_EQ(receiver.Follow(recorder, nullptr, kLongPollMs), S_OK);
        EXPECT_EQ(recorder.received, (std::vector<std::wstring>{L"2000 13", L"2006 50", L"undecoded 3", L"2000 15"}));
        EXPECT_EQ(recorder.overQuestions, 0) << "the end arrived, so no quiet interval passed";
        EXPECT_EQ(tool.list.Count(), 1u);
    }
    ASSERT_EQ(tool.subscribed.size(), 1u);
    EXPECT_EQ(tool.unsubscribed, tool.subscribed);
    EXPECT_EQ(tool.list.Count(), 0u);
}

TEST(RunReceiver, ReceiversOfOneProcessGetNamesOfTheirOwn)
{
    FakeTool first;
    FakeTool second;
    RunReceiver a;
    RunReceiver b;
    EXPECT_EQ(a.ListenAndSubscribe(L"qs_receiver_test_", first), S_OK) << a.FailedOperation();
    EXPECT_EQ(b.ListenAndSubscribe(L"qs_receiver_test_", second), S_OK) << b.FailedOperation();
    EXPECT_NE(a.Name(), b.Name());
}

TEST(RunReceiver, ARunWithoutItsEndIsOverAfterAQuietIntervalAndItsLastMessagesStillArrive)
{
    FakeTool tool;
    RunReceiver receiver;
    ASSERT_EQ(receiver.ListenAndSubscribe(L"qs_receiver_test_", tool), S_OK);
    tool.list.SendStatus(qs::kCodeStatus, qs::kEventShreddingStarts);

    Recorder recorder;
    recorder.overAfter = 2;
    // The run sends once more as it ends, just before the question that finds it idle.
    recorder.onOver = [&] { tool.list.SendText(qs::kCodeShredderProgress, 100, L"last"); };
    EXPECT_EQ(receiver.Follow(recorder, nullptr, 20), S_OK);
    EXPECT_EQ(recorder.received, (std::vector<std::wstring>{L"2000 13", L"2006 100"}));
    EXPECT_EQ(recorder.overQuestions, 2);
}

TEST(RunReceiver, StopEndsTheFollowOrLetsItGoOnAsTheFollowerChooses)
{
    for (const bool stopEnds : {true, false})
    {
        SCOPED_TRACE(stopEnds ? "stop ends" : "stop asks the run to stop");
        FakeTool tool;
        RunReceiver receiver;
        ASSERT_EQ(receiver.ListenAndSubscribe(L"qs_receiver_test_", tool), S_OK);
        tool.list.SendStatus(qs::kCodeStatus, qs::kEventShreddingStarts);
        // Manual-reset, as Ctrl+C's event: it stays signalled all along.
        qs::UniqueHandle stop(::CreateEventW(nullptr, TRUE, TRUE, nullptr));
        ASSERT_TRUE(stop.IsValid());

        Recorder recorder;
        recorder.stopEnds = stopEnds;
        // The run asked to stop ends at the next quiet interval and says so as it goes.
        recorder.overAfter = 1;
        recorder.onOver = [&] { tool.list.SendStatus(qs::kCodeStatus, qs::kEventShreddingStopped); };
        EXPECT_EQ(receiver.Follow(recorder, stop.Get(), 20), S_OK);
        EXPECT_EQ(recorder.stops, 1);
        if (stopEnds)
            EXPECT_EQ(recorder.received, std::vector<std::wstring>{L"2000 13"});
        else
            EXPECT_EQ(recorder.received, (std::vector<std::wstring>{L"2000 13", L"2000 14"}));
    }
}

TEST(RunReceiver, WithoutASubscriptionTheRunIsFollowedByAskingOnly)
{
    FakeTool tool;
    tool.refuse = true;
    {
        RunReceiver receiver;
        EXPECT_EQ(receiver.ListenAndSubscribe(L"qs_receiver_test_", tool), E_FAIL);
        EXPECT_EQ(receiver.FailedOperation(), L"IFakeTool::Subscribe");
        EXPECT_FALSE(receiver.Listening());

        Recorder recorder;
        recorder.overAfter = 3;
        EXPECT_EQ(receiver.Follow(recorder, nullptr, 1), S_OK);
        EXPECT_EQ(recorder.overQuestions, 3);
        EXPECT_TRUE(recorder.received.empty());
    }
    EXPECT_TRUE(tool.unsubscribed.empty()) << "nothing to undo";
}

TEST(RunReceiver, AFollowerFailureEndsTheFollowWithItsResult)
{
    FakeTool tool;
    RunReceiver receiver;
    ASSERT_EQ(receiver.ListenAndSubscribe(L"qs_receiver_test_", tool), S_OK);
    tool.list.SendStatus(qs::kCodeStatus, qs::kEventShreddingStarts);
    tool.list.SendStatus(qs::kCodeStatus, kEnd);

    Recorder recorder;
    recorder.failOnMessage = E_ABORT;
    EXPECT_EQ(receiver.Follow(recorder, nullptr, kLongPollMs), E_ABORT);
    EXPECT_EQ(recorder.received, std::vector<std::wstring>{L"2000 13"});
    EXPECT_EQ(receiver.FailedOperation(), L"") << "the follower names its own failure";
}

} // namespace
