// A subscriber that stops reading: its mailslot fills up, yet the run goes on, the object answers
// its callers at once and the other subscribers still get every message.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "QSFramework/com/ComPtr.h"
#include "QSFramework/com/Handles.h"
#include "QSFramework/ipc/Notifications.h"
#include "QSFramework/ipc/qs_ipc.h"
#include "QSState_h.h"
#include "console/core/NotificationDecoder.h"
#include "support/RegistryFixture.h"
#include "support/TempFolder.h"
#include "support/TransportTestSupport.h"
#include "tools/shredder/ShredResults.h"
#include "tools/shredder/ShredRun.h"

namespace
{

constexpr HRESULT kBusy = HRESULT_FROM_WIN32(ERROR_BUSY);
// Long enough for any run here to end; only a run that hangs exceeds it.
constexpr DWORD kHangGuardMs = 60000;
// Generous for a member that waits for no worker even on a loaded machine; a member held up
// behind a subscriber that never reads would wait for ever.
constexpr ULONGLONG kPromptMs = 5000;

struct Received
{
    std::uint32_t code;
    std::uint32_t value;
    std::wstring text;

    bool operator==(const Received&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Received& r)
{
    return out << "(" << r.code << ", " << r.value << ", \"" << std::string(r.text.begin(), r.text.end()) << "\")";
}

Received Decode(const qs::ByteBuffer& payload)
{
    qs::Notification notification;
    EXPECT_EQ(qs::DecodeNotification(payload, notification), qs::DecodeStatus::Decoded);
    return {notification.code, notification.value, notification.text};
}

// Reads every message of its mailslot on a thread of its own until the run's last one arrives.
class ReadingSubscriber
{
public:
    explicit ReadingSubscriber(std::wstring name) : m_name(std::move(name))
    {
        m_listening = m_receiver.StartListening(m_name, false) == ERROR_SUCCESS;
    }
    ~ReadingSubscriber() { Join(); }

    bool IsListening() const { return m_listening; }
    const std::wstring& Name() const { return m_name; }
    void Start()
    {
        m_thread = std::thread([this] { ReadUntilTheLastMessage(); });
    }
    // The messages read, once the last one came or the guard ran out.
    const std::vector<Received>& Join()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_received;
    }

private:
    void ReadUntilTheLastMessage()
    {
        const ULONGLONG deadline = ::GetTickCount64() + kHangGuardMs;
        while (::GetTickCount64() < deadline)
        {
            ::WaitForSingleObject(m_receiver.GetMessageArrivedHandle(), 50);
            for (;;)
            {
                qs::ByteBuffer payload;
                bool nothing = true;
                if (m_receiver.GetMessage(payload, nothing) != ERROR_SUCCESS || nothing)
                    break;
                m_received.push_back(Decode(payload));
                if (m_received.back() == Received{qs::kCodeStatus, qs::kEventShreddingFinished, L""})
                    return;
            }
        }
    }

    std::wstring m_name;
    qs::CMailSlotTransport m_receiver;
    bool m_listening = false;
    std::vector<Received> m_received;
    std::thread m_thread;
};

// Calls BusyStatus, Stop (below the run's priority) and GetResults from another thread until the
// run is over, and keeps the slowest answer.
struct Prober
{
    IZt2FileShredder* shredder = nullptr;
    qs::UniqueHandle done{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::atomic<ULONGLONG> slowestMs{0};
    std::atomic<int> rounds{0};
    std::atomic<bool> unexpected{false};

    void Run()
    {
        LONG busy = qs::kFixing;
        while (busy != qs::kIdle)
        {
            const ULONGLONG start = ::GetTickCount64();
            const HRESULT busyHr = shredder->get_BusyStatus(&busy);
            const HRESULT stopHr = shredder->Stop(1);
            qs::UniqueBstr blob;
            const HRESULT resultsHr = shredder->GetResults(blob.Put());
            const ULONGLONG elapsed = ::GetTickCount64() - start;
            if (elapsed > slowestMs)
                slowestMs = elapsed;
            // Stop(1) is refused while the run of priority 5 goes on and accepted once it has ended;
            // results exist once the run stored them.
            if (busyHr != S_OK || (stopHr != kBusy && stopHr != S_OK) ||
                (resultsHr != S_OK && resultsHr != E_INVALIDARG))
                unexpected = true;
            ++rounds;
            ::Sleep(2);
        }
        ::SetEvent(done.Get());
    }
};

TEST(ShredderSlowSubscriber, SubscriberThatNeverReadsHoldsUpNothing)
{
    qs::test::ProductSettingsKey settings;
    settings.Own(qs::kShredderLastRunValue);
    qs::test::TempFolder folder;

    // Long names make long progress texts: these files' messages are several times what a
    // mailslot holds.
    constexpr int kFiles = 250;
    std::vector<std::wstring> paths;
    std::wstring list;
    for (int i = 0; i < kFiles; ++i)
    {
        paths.push_back(folder.WriteFile(
            L"a-file-whose-long-name-makes-a-long-progress-message-" + std::to_wstring(i) + L".txt", "x"));
        list += paths.back() + L"|";
    }

    const std::wstring silentName = qstest::UniqueMailslotName();
    qstest::RawMailslot silent(silentName); // never read while the run goes on
    ASSERT_TRUE(silent.IsValid());
    ReadingSubscriber reader(qstest::UniqueMailslotName());
    ASSERT_TRUE(reader.IsListening());

    qs::com_ptr<IZt2FileShredder> shredder;
    ASSERT_EQ(::CoCreateInstance(CLSID_QSFileShredder, nullptr, CLSCTX_INPROC_SERVER, IID_IZt2FileShredder,
                                 shredder.PutVoid()),
              S_OK);
    qs::UniqueBstr local(::SysAllocString(L""));
    for (const std::wstring& name : {silentName, reader.Name()})
    {
        qs::UniqueBstr id(::SysAllocString(name.c_str()));
        ASSERT_EQ(shredder->Subscribe(local.Get(), id.Get()), S_OK);
    }

    reader.Start();
    qs::UniqueBstr text(::SysAllocString(list.c_str()));
    ASSERT_EQ(shredder->Fix(text.Get(), 5), S_OK);
    Prober prober;
    prober.shredder = shredder.Get();
    std::thread probing([&prober] { prober.Run(); });

    const bool ended = ::WaitForSingleObject(prober.done.Get(), kHangGuardMs) == WAIT_OBJECT_0;
    EXPECT_TRUE(ended) << "the run did not end, or BusyStatus, Stop or GetResults did not answer";
    // The silent subscriber's messages, oldest first; when the guard ran out, it reads from now on
    // so that the blocked run can end and the test with it.
    std::vector<qs::ByteBuffer> silentMessages = silent.ReadAll();
    while (::WaitForSingleObject(prober.done.Get(), 20) != WAIT_OBJECT_0)
    {
        for (qs::ByteBuffer& message : silent.ReadAll())
            silentMessages.push_back(std::move(message));
    }
    probing.join();

    EXPECT_GT(prober.rounds, 0);
    EXPECT_LT(prober.slowestMs, kPromptMs) << "slowest answer of BusyStatus, Stop and GetResults, in ms";
    EXPECT_FALSE(prober.unexpected) << "a probed member returned an unexpected HRESULT";

    std::vector<Received> expected = {{qs::kCodeStatus, qs::kEventShreddingStarts, L""},
                                      {qs::kCodeShredderProgress, 0, L"Started"}};
    for (int i = 0; i < kFiles; ++i)
        expected.push_back(
            {qs::kCodeShredderProgress, qs::ProgressPercent(i + 1, kFiles), L"file " + paths[i] + L" processed"});
    expected.push_back({qs::kCodeShredderProgress, 100, L"Done "});
    expected.push_back({qs::kCodeStatus, qs::kEventShreddingFinished, L""});
    // The reading subscriber gets every message, in order.
    const std::vector<Received>& received = reader.Join();
    EXPECT_EQ(received.size(), expected.size());
    for (size_t i = 0; i < received.size() && i < expected.size(); ++i)
        ASSERT_EQ(received[i], expected[i]) << "message " << i << " of the reading subscriber";

    // The silent subscriber's mailslot took the first messages, numbered without a gap, and was
    // full long before the run ended (else this test showed nothing).
    ASSERT_FALSE(silentMessages.empty());
    EXPECT_LT(silentMessages.size(), expected.size());
    for (size_t i = 0; i < silentMessages.size() && i < expected.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "silent subscriber's message " << i);
        ASSERT_GE(silentMessages[i].size(), 4u);
        std::uint32_t number = 0;
        std::memcpy(&number, silentMessages[i].data(), sizeof number);
        EXPECT_EQ(number, i);
        EXPECT_EQ(Decode(qs::ByteBuffer(silentMessages[i].begin() + 4, silentMessages[i].end())), expected[i]);
    }

    qs::UniqueBstr blob;
    ASSERT_EQ(shredder->GetResults(blob.Put()), S_OK);
    const auto entries =
        qs::DecodeShredResults(reinterpret_cast<const std::uint8_t*>(blob.Get()), ::SysStringByteLen(blob.Get()));
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), paths.size());
    for (const qs::ShredEntry& entry : *entries)
        EXPECT_EQ(entry.outcome, S_OK) << std::string(entry.path.begin(), entry.path.end());
}

} // namespace
