// The shredder through its interface, on real files in the test prefix.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "QSFramework/com/ComPtr.h"
#include "QSFramework/com/Handles.h"
#include "QSState_h.h"
#include "filesystem/LinkCheck.h"
#include "support/RegistryFixture.h"
#include "support/TempFolder.h"
#include "tools/shredder/ShredResults.h"
#include "tools/shredder/ShredRun.h"

namespace
{

using qs::test::FileExists;

class Shredder : public testing::Test
{
protected:
    void SetUp() override
    {
        m_settings.Own(qs::kShredderLastRunValue);
        ASSERT_EQ(::CoCreateInstance(CLSID_QSFileShredder, nullptr, CLSCTX_INPROC_SERVER, IID_IZt2FileShredder,
                                     m_shredder.PutVoid()),
                  S_OK);
    }

    HRESULT Fix(const std::wstring& list, LONG priority = 1)
    {
        qs::UniqueBstr text(::SysAllocStringLen(list.data(), static_cast<UINT>(list.size())));
        return m_shredder->Fix(text.Get(), priority);
    }

    void WaitUntilIdle()
    {
        LONG busy = qs::kFixing;
        for (int attempt = 0; attempt < 2000 && busy != qs::kIdle; ++attempt)
        {
            ASSERT_EQ(m_shredder->get_BusyStatus(&busy), S_OK);
            if (busy != qs::kIdle)
                ::Sleep(5);
        }
        ASSERT_EQ(busy, qs::kIdle);
    }

    std::vector<qs::ShredEntry> Results()
    {
        qs::UniqueBstr blob;
        EXPECT_EQ(m_shredder->GetResults(blob.Put()), S_OK);
        if (!blob)
            return {};
        auto entries =
            qs::DecodeShredResults(reinterpret_cast<const std::uint8_t*>(blob.Get()), ::SysStringByteLen(blob.Get()));
        EXPECT_TRUE(entries.has_value());
        return entries.value_or(std::vector<qs::ShredEntry>());
    }

    qs::test::ProductSettingsKey m_settings;
    qs::test::TempFolder m_folder;
    qs::com_ptr<IZt2FileShredder> m_shredder;
};

TEST_F(Shredder, HasNoAnalysis)
{
    qs::UniqueBstr advice;
    EXPECT_EQ(m_shredder->Analyze(1), E_NOTIMPL);
    EXPECT_EQ(m_shredder->AnalyzeAndFix(1), E_NOTIMPL);
    EXPECT_EQ(m_shredder->GetAdvice(advice.Put()), E_NOTIMPL);
}

TEST_F(Shredder, EmptyListIsRefusedBeforeAnythingElse)
{
    EXPECT_EQ(m_shredder->Fix(nullptr, 1), E_INVALIDARG);
    for (const wchar_t* list : {L"", L"|", L"|||"})
    {
        SCOPED_TRACE(testing::Message() << "list '" << list << "'");
        EXPECT_EQ(Fix(list), E_INVALIDARG);
    }
    LONG busy = -1;
    EXPECT_EQ(m_shredder->get_BusyStatus(&busy), S_OK);
    EXPECT_EQ(busy, qs::kIdle);
    qs::UniqueBstr results;
    EXPECT_EQ(m_shredder->GetResults(results.Put()), E_INVALIDARG);
    DATE lastRun = 1.0;
    EXPECT_EQ(m_shredder->get_LastRun(&lastRun), S_OK);
    EXPECT_EQ(lastRun, 0.0) << "a refused Fix is no run";
}

TEST_F(Shredder, ShredsEveryListedFileInListOrder)
{
    const std::wstring a = m_folder.WriteFile(L"a.txt", std::string(2500, 'a'));
    const std::wstring b = m_folder.WriteFile(L"b.txt", "bee");
    ASSERT_EQ(Fix(L"|" + a + L"||" + b + L"|"), S_OK);
    WaitUntilIdle();

    const auto entries = Results();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, a);
    EXPECT_EQ(entries[0].size, 2500u);
    EXPECT_EQ(entries[0].outcome, S_OK);
    EXPECT_NE(entries[0].lastWrite, 0u);
    EXPECT_EQ(entries[1].path, b);
    EXPECT_EQ(entries[1].size, 3u);
    EXPECT_EQ(entries[1].outcome, S_OK);
    EXPECT_FALSE(FileExists(a));
    EXPECT_FALSE(FileExists(b));

    DATE lastRun = 0.0;
    EXPECT_EQ(m_shredder->get_LastRun(&lastRun), S_OK);
    EXPECT_GT(lastRun, 0.0);
}

TEST_F(Shredder, MissingFileIsReportedAndTheOthersGoOn)
{
    const std::wstring missing = m_folder / L"never-there.txt";
    const std::wstring present = m_folder.WriteFile(L"present.txt", "data");
    ASSERT_EQ(Fix(missing + L"|" + present), S_OK);
    WaitUntilIdle();

    const auto entries = Results();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].size, qs::kUnknownSize);
    EXPECT_EQ(entries[0].outcome, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(entries[0].lastWrite, 0u);
    EXPECT_EQ(entries[1].outcome, S_OK);
    EXPECT_FALSE(FileExists(present));
}

TEST_F(Shredder, FileHeldOpenWithoutSharingStays)
{
    const std::wstring held = m_folder.WriteFile(L"held.txt", "keep me");
    qs::UniqueFile open(::CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(open);
    ASSERT_EQ(Fix(held), S_OK);
    WaitUntilIdle();

    const auto entries = Results();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].size, 7u);
    EXPECT_EQ(entries[0].outcome, E_FAIL);
    open.Reset();
    EXPECT_TRUE(FileExists(held));
}

// A link and one name of a hard-linked file get an error of their own in the results, and what
// they lead to stays byte for byte; the run goes on with the next file.
TEST_F(Shredder, LinksAndFilesWithOtherNamesAreRefusedFileByFile)
{
    qs::test::TempFolder folder{qs::test::OnUnixDrive{}};
    const std::string canaryBytes = "canary: must survive byte for byte";
    const std::wstring canary = folder.WriteFile(L"canary.txt", canaryBytes);
    const std::wstring link = folder.MakeSymbolicLink(L"link.txt", L"canary.txt");
    const std::wstring secondName = folder / L"second-name.txt";
    ASSERT_TRUE(::CreateHardLinkW(secondName.c_str(), canary.c_str(), nullptr)) << ::GetLastError();
    const std::wstring plain = folder.WriteFile(L"plain.txt", "plain");
    ASSERT_EQ(Fix(link + L"|" + secondName + L"|" + plain), S_OK);
    WaitUntilIdle();

    const auto entries = Results();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].outcome, qs::kErrorPathIsLink);
    EXPECT_EQ(entries[1].outcome, qs::kErrorFileHasOtherNames);
    EXPECT_EQ(entries[2].outcome, S_OK);
    EXPECT_EQ(qs::test::ReadFileBytes(canary), canaryBytes);
    EXPECT_EQ(qs::test::ReadFileBytes(secondName), canaryBytes);
    EXPECT_FALSE(FileExists(plain));
}

// A stopped run, made certain by asking for the stop before the run looks at its first file.
TEST(ShredRun, StoppedRunKeepsThePreviousResultsAndStillRecordsTheRun)
{
    qs::test::ProductSettingsKey settings;
    settings.Own(qs::kShredderLastRunValue);
    qs::test::TempFolder folder;
    qs::CToolRunState state;

    const std::wstring first = folder.WriteFile(L"first.txt", "1");
    qs::CShredRun({first}).Execute(state);
    qs::UniqueBstr completed;
    ASSERT_EQ(state.GetResults(completed.Put(), E_INVALIDARG), S_OK);

    settings.Own(qs::kShredderLastRunValue); // forget the completed run's time
    ASSERT_EQ(state.Stop(0), S_OK);
    const std::wstring second = folder.WriteFile(L"second.txt", "2");
    qs::CShredRun({second}).Execute(state);

    EXPECT_TRUE(FileExists(second)) << "a stopped run touches no file";
    qs::UniqueBstr after;
    ASSERT_EQ(state.GetResults(after.Put(), E_INVALIDARG), S_OK);
    ASSERT_EQ(::SysStringByteLen(after.Get()), ::SysStringByteLen(completed.Get()));
    EXPECT_EQ(std::memcmp(after.Get(), completed.Get(), ::SysStringByteLen(after.Get())), 0);
    DATE lastRun = 0.0;
    EXPECT_EQ(qs::ReadLastRun(qs::kShredderLastRunValue, &lastRun), S_OK);
    EXPECT_GT(lastRun, 0.0);
}

} // namespace
