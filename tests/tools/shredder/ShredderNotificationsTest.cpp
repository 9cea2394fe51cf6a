// What a subscriber of the shredder receives over its mailslot during a run.
#include <windows.h>

#include <gtest/gtest.h>

#include "QSFramework/com/ComPtr.h"
#include "QSFramework/com/Handles.h"
#include "QSFramework/ipc/qs_ipc.h"
#include "QSState_h.h"
#include "console/core/NotificationDecoder.h"
#include "support/RegistryFixture.h"
#include "support/TempFolder.h"
#include "tools/shredder/ShredRun.h"

namespace
{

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

class ShredderNotifications : public testing::Test
{
protected:
    void SetUp() override
    {
        static int counter = 0;
        m_slot = L"qs_shredder_test_" + std::to_wstring(::GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
        ASSERT_EQ(m_listener.StartListening(m_slot, false), 0u);
        ASSERT_EQ(::CoCreateInstance(CLSID_QSFileShredder, nullptr, CLSCTX_INPROC_SERVER, IID_IZt2FileShredder,
                                     m_shredder.PutVoid()),
                  S_OK);
        qs::UniqueBstr computer(::SysAllocString(L""));
        qs::UniqueBstr slot(::SysAllocString(m_slot.c_str()));
        ASSERT_EQ(m_shredder->Subscribe(computer.Get(), slot.Get()), S_OK);
    }

    void ShredAndWait(const std::wstring& list)
    {
        qs::UniqueBstr text(::SysAllocString(list.c_str()));
        ASSERT_EQ(m_shredder->Fix(text.Get(), 1), S_OK);
        LONG busy = qs::kFixing;
        for (int attempt = 0; attempt < 2000 && busy != qs::kIdle; ++attempt)
        {
            ::Sleep(5);
            ASSERT_EQ(m_shredder->get_BusyStatus(&busy), S_OK);
        }
        ASSERT_EQ(busy, qs::kIdle);
    }

    std::vector<Received> Drain()
    {
        std::vector<Received> received;
        for (;;)
        {
            qs::ByteBuffer payload;
            bool nothing = false;
            EXPECT_EQ(m_listener.GetMessage(payload, nothing), 0u);
            if (nothing)
                return received;
            qs::Notification notification;
            EXPECT_EQ(qs::DecodeNotification(payload, notification), qs::DecodeStatus::Decoded);
            received.push_back({notification.code, notification.value, notification.text});
        }
    }

    qs::test::ProductSettingsKey m_settings;
    qs::test::TempFolder m_folder;
    std::wstring m_slot;
    qs::CMailSlotTransport m_listener;
    qs::com_ptr<IZt2FileShredder> m_shredder;
};

TEST_F(ShredderNotifications, TwoFilesReportHalfThenAllThenDone)
{
    const std::wstring a = m_folder.WriteFile(L"a.txt", "a");
    const std::wstring b = m_folder.WriteFile(L"b.txt", "b");
    ShredAndWait(a + L"|" + b);
    const std::vector<Received> expected = {
        {2000, 13, L""},
        {2006, 0, L"Started"},
        {2006, 50, L"file " + a + L" processed"},
        {2006, 100, L"file " + b + L" processed"},
        {2006, 100, L"Done "},
        {2000, 15, L""},
    };
    EXPECT_EQ(Drain(), expected);
}

TEST_F(ShredderNotifications, ThirdsAreTruncated)
{
    std::wstring list;
    for (const wchar_t* name : {L"1", L"2", L"3"})
        list += m_folder.WriteFile(name, "x") + L"|";
    ShredAndWait(list);
    std::vector<std::uint32_t> percentages;
    for (const Received& r : Drain())
    {
        if (r.code == 2006)
            percentages.push_back(r.value);
    }
    EXPECT_EQ(percentages, (std::vector<std::uint32_t>{0, 33, 66, 100, 100}));
}

TEST_F(ShredderNotifications, UnsubscribedListenerHearsNothingMore)
{
    qs::UniqueBstr computer(::SysAllocString(L""));
    qs::UniqueBstr slot(::SysAllocString(m_slot.c_str()));
    ASSERT_EQ(m_shredder->UnSubscribe(computer.Get(), slot.Get()), S_OK);
    EXPECT_EQ(m_shredder->UnSubscribe(computer.Get(), slot.Get()), E_FAIL);
    ShredAndWait(m_folder.WriteFile(L"quiet.txt", "q"));
    EXPECT_TRUE(Drain().empty());
}

// "\\.\" + computer + "\mailslot\" + id must stay a mailslot path: an attempt to aim the run's
// notifications at a file is refused, and the file keeps every byte through a run.
TEST_F(ShredderNotifications, SubscriptionAimedAtAFileIsRefusedAndTheFileKeepsItsBytes)
{
    const std::string canary = "canary: not one of these bytes may change";
    const std::wstring victim = m_folder.WriteFile(L"victim.txt", canary);
    const std::pair<std::wstring, std::wstring> attempts[] = {
        {L".\\" + victim, L".."},    // "\\.\<victim>\mailslot\.."
        {L"", L"..\\..\\" + victim}, // "\\.\mailslot\..\..\<victim>"
    };
    for (const auto& [computer, id] : attempts)
    {
        SCOPED_TRACE(testing::Message() << "computer \"" << std::string(computer.begin(), computer.end()) << "\", id \""
                                        << std::string(id.begin(), id.end()) << "\"");
        EXPECT_EQ(m_shredder->Subscribe(qs::test::Bstr(computer).Get(), qs::test::Bstr(id).Get()), E_INVALIDARG);
    }
    ShredAndWait(m_folder.WriteFile(L"shredded.txt", "s"));
    EXPECT_EQ(qs::test::ReadFileBytes(victim), canary);
    EXPECT_EQ(Drain().size(), 5u) << "the genuine subscriber hears the whole run";
}

} // namespace
