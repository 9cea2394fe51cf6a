// qsctl watch run as its own process, receiving what a tool's subscriber list sends it.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "QSFramework/ipc/Notifications.h"
#include "QSFramework/tool/Subscriptions.h"
#include "QsctlProcess.h"

namespace
{

std::wstring UniqueMailslotName()
{
    static unsigned counter = 0;
    return L"qsctl_watch_" + std::to_wstring(::GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
}

// qsctl on a thread of its own, so the test can talk to it while it runs.
class BackgroundQsctl
{
public:
    explicit BackgroundQsctl(std::vector<std::wstring> args)
        : m_thread([this, args = std::move(args)] { m_run = RunQsctlProcess(args); })
    {
    }
    BackgroundQsctl(const BackgroundQsctl&) = delete;
    BackgroundQsctl& operator=(const BackgroundQsctl&) = delete;
    ~BackgroundQsctl()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    const QsctlRun& Finish()
    {
        m_thread.join();
        return m_run;
    }

private:
    QsctlRun m_run;
    std::thread m_thread;
};

// Subscribes the way a tool object does, as soon as the watch has created its mailslot.
bool SubscribeWhenListening(qs::CSubscriberList& list, const std::wstring& name)
{
    for (int attempt = 0; attempt < 600; ++attempt)
    {
        if (list.Subscribe(L"", name) == S_OK)
            return true;
        ::Sleep(50);
    }
    return false;
}

void SendSample(qs::CSubscriberList& list)
{
    list.SendStatus(2000, 13);
    list.SendText(2006, 33, L"file C:\\L\u00f6schen.txt processed");
    list.SendPayload(qs::MakeSetProgressPayload(L"{set}", 0.1));
    list.SendPayload(qs::ByteBuffer{1, 2, 3});
}

TEST(QsctlWatch, PrintsEveryNotificationAsItArrives)
{
    struct Case
    {
        bool json;
        std::string expected;
    } cases[] = {
        {false, "[2000] shredder: shredding started (13)\n"
                "[2006] shredder 33%: file C:\\L\xc3\xb6schen.txt processed\n"
                "[2102] report set {set}: progress 0.10%\n"
                "[?] malformed payload of 3 bytes\n"},
        {true,
         R"({"code":2000,"kind":"status","value":13,"tool":"shredder","event":"shredding started"})"
         "\n"
         R"({"code":2006,"kind":"progress","tool":"shredder","percent":33,"text":"file C:\\L\u00f6schen.txt processed"})"
         "\n"
         R"({"code":2102,"kind":"set_progress","set_id":"{set}","percent":0.1})"
         "\n"
         R"({"error":"malformed","size":3})"
         "\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json ? "json" : "text");
        const std::wstring name = UniqueMailslotName();
        std::vector<std::wstring> args = {L"watch", name, L"--count", L"4"};
        if (c.json)
            args.push_back(L"--json");
        BackgroundQsctl qsctl(args);
        qs::CSubscriberList list;
        const bool subscribed = SubscribeWhenListening(list, name);
        EXPECT_TRUE(subscribed);
        if (subscribed)
            SendSample(list);
        const QsctlRun& run = qsctl.Finish();
        EXPECT_EQ(run.exitCode, 0u) << run.err;
        EXPECT_EQ(run.out, c.expected);
        EXPECT_EQ(run.err, Utf8(L"qsctl watch: listening on \\\\.\\mailslot\\" + name + L"; Ctrl+C stops\n"));
    }
}

TEST(QsctlWatch, CtrlCStopsAfterPrintingWhatArrived)
{
    // A console of this test's own: Ctrl+C goes to every process attached to it, qsctl included.
    ::FreeConsole();
    ASSERT_TRUE(::AllocConsole());
    const std::wstring name = UniqueMailslotName();
    // The count only ends a watch that Ctrl+C failed to stop.
    BackgroundQsctl qsctl({L"watch", name, L"--count", L"2"});
    qs::CSubscriberList list;
    const bool subscribed = SubscribeWhenListening(list, name);
    EXPECT_TRUE(subscribed);
    list.SendStatus(2000, 15);
    EXPECT_TRUE(::SetConsoleCtrlHandler(nullptr, TRUE)); // this process ignores it
    const bool interrupted = ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    EXPECT_TRUE(interrupted) << ::GetLastError();
    if (!interrupted)
        list.SendStatus(2000, 14);
    const QsctlRun& run = qsctl.Finish();
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out, "[2000] shredder: shredding finished (15)\n");
}

TEST(QsctlWatch, MailslotAlreadyInUse)
{
    const std::wstring name = UniqueMailslotName();
    qs::CMailSlotTransport other;
    ASSERT_EQ(other.StartListening(name, false), 0u);
    const QsctlRun run = RunQsctlProcess({L"watch", name});
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("qsctl: CMailSlotTransport::StartListening failed: 0x800700B7"), std::string::npos)
        << run.err;
}

TEST(QsctlWatch, UsageErrors)
{
    const std::vector<std::wstring> cases[] = {
        {L"watch"},
        {L"watch", L"a", L"b"},
        {L"watch", L"a", L"--count", L"0"},
        {L"watch", L"a", L"--count", L"12x"},
        {L"watch", L"a", L"--count"},
    };
    for (const std::vector<std::wstring>& args : cases)
    {
        SCOPED_TRACE(testing::Message() << args.size() << " arguments");
        const QsctlRun run = RunQsctlProcess(args);
        EXPECT_EQ(run.exitCode, 2u) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("usage: qsctl watch <mailslot-name>"), std::string::npos) << run.err;
    }
}

TEST(QsctlWatch, ANameThatIsNoMailslotNameIsAUsageError)
{
    const wchar_t* const names[] = {L"", L"a\\b", L"a/b", L"..", L"C:x", L"x.", L"a*"};
    for (const wchar_t* name : names)
    {
        SCOPED_TRACE(testing::Message() << "'" << name << "'");
        const QsctlRun run = RunQsctlProcess({L"watch", name, L"--json"});
        EXPECT_EQ(run.exitCode, 2u) << run.err;
        EXPECT_NE(run.err.find(Utf8(L"qsctl watch: '" + std::wstring(name) + L"' is no mailslot name")),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.out.rfind("{\"error\":{\"operation\":\"usage\",", 0), 0u) << run.out;
    }
}

} // namespace
