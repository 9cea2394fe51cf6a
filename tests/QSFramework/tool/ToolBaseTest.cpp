// The contract the four tools share, checked on a tool whose work items the test releases one by one.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "QSFramework/com/HResult.h"
#include "QSFramework/tool/ToolBase.h"
#include "QSState_h.h"
#include "module/Module.h"
#include "support/RegistryFixture.h"

namespace
{

using qs::com_ptr;

constexpr HRESULT kBusy = HRESULT_FROM_WIN32(ERROR_BUSY);
constexpr DWORD kPatience = 10000;

// What the test sees of a run and how it lets the run go on.
struct RunGate
{
    qs::UniqueHandle itemReached{::CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    qs::UniqueHandle itemAllowed{::CreateSemaphoreW(nullptr, 0, 100, nullptr)};
    qs::UniqueHandle ended{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::atomic<bool> stopped{false};

    bool WaitForItem() const { return ::WaitForSingleObject(itemReached.Get(), kPatience) == WAIT_OBJECT_0; }
    void Allow(LONG items = 1) const { ::ReleaseSemaphore(itemAllowed.Get(), items, nullptr); }
    bool WaitForEnd() const { return ::WaitForSingleObject(ended.Get(), kPatience) == WAIT_OBJECT_0; }
};

// Items wait for the test's permission; the outcome is a blob naming the run.
class GatedRun final : public qs::IToolRun
{
public:
    GatedRun(std::shared_ptr<RunGate> gate, int items, std::uint8_t tag, bool advice)
        : m_gate(std::move(gate)), m_items(items), m_tag(tag), m_advice(advice)
    {
    }

    void Execute(qs::CToolRunState& state) override
    {
        bool stopped = false;
        for (int item = 0; item < m_items && !stopped; ++item)
        {
            stopped = state.StopRequested();
            if (!stopped)
                WaitForPermission(state);
        }
        qs::WriteLastRun(L"QSTestToolLastRun");
        if (!stopped)
        {
            qs::ByteBuffer blob(m_tag, m_tag); // a blob of length tag, filled with tag
            m_advice ? state.StoreAdvice(std::move(blob)) : state.StoreResults(std::move(blob));
        }
        m_gate->stopped = stopped;
        ::SetEvent(m_gate->ended.Get());
    }

private:
    void WaitForPermission(const qs::CToolRunState& state)
    {
        ::SetEvent(m_gate->itemReached.Get());
        // An item ends when the test allows it or a stop is asked for.
        while (::WaitForSingleObject(m_gate->itemAllowed.Get(), 5) == WAIT_TIMEOUT && !state.StopRequested())
        {
        }
    }

    std::shared_ptr<RunGate> m_gate;
    int m_items;
    std::uint8_t m_tag;
    bool m_advice;
};

class CTestTool final : public qs::CZt2ToolBase<CTestTool, IZt2FileShredder>
{
public:
    static constexpr const IID* kDispatchInterfaces[] = {&IID_IZt2FileShredder, &IID_IZT2Tool};
    static constexpr qs::ToolSettings kToolSettings = {
        .lastRunValue = L"QSTestToolLastRun",
        .emptyBlobError = E_INVALIDARG,
        .busyStatusRunsBusyCheck = false,
        .busyStatusChecksNull = true,
    };

    STDMETHODIMP Analyze(LONG priority) noexcept override { return StartGated(priority, qs::kAnalysing, true); }
    STDMETHODIMP Fix(BSTR, LONG priority) noexcept override { return StartGated(priority, qs::kFixing, false); }

    // What the next run is made of.
    std::shared_ptr<RunGate> nextGate = std::make_shared<RunGate>();
    int nextItems = 3;
    std::uint8_t nextTag = 3;

private:
    HRESULT StartGated(LONG priority, LONG flags, bool advice) noexcept
    {
        return Run().Start(priority, flags, std::make_unique<GatedRun>(nextGate, nextItems, nextTag, advice));
    }
};

class ToolContract : public testing::Test
{
protected:
    void SetUp() override
    {
        m_settings.Own(L"QSTestToolLastRun");
        ASSERT_EQ(CTestTool::CreateInstance(nullptr, IID_IZt2FileShredder, m_tool.PutVoid()), S_OK);
        m_object = static_cast<CTestTool*>(m_tool.Get());
    }

    // Starts a fix run and waits until it works on its first item.
    std::shared_ptr<RunGate> StartFix(LONG priority, std::uint8_t tag = 3)
    {
        auto gate = m_object->nextGate = std::make_shared<RunGate>();
        m_object->nextTag = tag;
        EXPECT_EQ(m_tool->Fix(nullptr, priority), S_OK);
        EXPECT_TRUE(gate->WaitForItem());
        return gate;
    }

    // How a client follows a run to its end: BusyStatus until it reads idle. A start may follow at once.
    LONG WaitUntilIdle()
    {
        LONG flags = Busy();
        for (int attempt = 0; attempt < 2000 && flags != qs::kIdle; ++attempt)
        {
            ::Sleep(5);
            flags = Busy();
        }
        return flags;
    }

    LONG Busy()
    {
        LONG flags = -1;
        EXPECT_EQ(m_tool->get_BusyStatus(&flags), S_OK);
        return flags;
    }

    std::vector<std::uint8_t> Results(HRESULT expected = S_OK)
    {
        qs::UniqueBstr results;
        EXPECT_EQ(m_tool->GetResults(results.Put()), expected);
        if (!results)
            return {};
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(results.Get());
        return {bytes, bytes + ::SysStringByteLen(results.Get())};
    }

    qs::test::ProductSettingsKey m_settings;
    com_ptr<IZt2FileShredder> m_tool;
    CTestTool* m_object = nullptr;
};

TEST_F(ToolContract, StartOfEqualPriorityIsRefusedAndChangesNothing)
{
    auto gate = StartFix(5);
    EXPECT_EQ(m_tool->Fix(nullptr, 5), kBusy);
    EXPECT_EQ(m_tool->Analyze(4), kBusy);
    EXPECT_EQ(Busy(), qs::kFixing);
    gate->Allow(3);
    ASSERT_TRUE(gate->WaitForEnd());
    EXPECT_FALSE(gate->stopped);
}

TEST_F(ToolContract, HigherPriorityStopsTheRunningOneAndWaitsForIt)
{
    auto first = StartFix(5, 1);
    auto second = m_object->nextGate = std::make_shared<RunGate>();
    ASSERT_EQ(m_tool->Analyze(6), S_OK);
    // The pre-empted run has ended, stopped, before the new start returned.
    EXPECT_EQ(::WaitForSingleObject(first->ended.Get(), 0), WAIT_OBJECT_0);
    EXPECT_TRUE(first->stopped);
    ASSERT_TRUE(second->WaitForItem());
    EXPECT_EQ(Busy(), qs::kAnalysing);
    second->Allow(3);
    ASSERT_TRUE(second->WaitForEnd());
    Results(E_INVALIDARG); // the stopped fix stored nothing
}

TEST_F(ToolContract, StopBelowTheRunningPriorityIsRefused)
{
    auto gate = StartFix(5);
    EXPECT_EQ(m_tool->Stop(4), kBusy);
    gate->Allow();
    ASSERT_TRUE(gate->WaitForItem()); // still running: the refused stop did nothing
    EXPECT_EQ(m_tool->Stop(5), S_OK);
    ASSERT_TRUE(gate->WaitForEnd());
    EXPECT_TRUE(gate->stopped);
}

TEST_F(ToolContract, StopWhenIdleFollowsTheIdlePriorityOfZero)
{
    EXPECT_EQ(m_tool->Stop(0), S_OK);
    EXPECT_EQ(m_tool->Stop(-1), kBusy);
    // The event left set by the idle stop is reset by the next start.
    auto gate = StartFix(1);
    gate->Allow(3);
    ASSERT_TRUE(gate->WaitForEnd());
    EXPECT_FALSE(gate->stopped);
}

TEST_F(ToolContract, BusyStatusReturnsToIdleWhenTheThreadEnds)
{
    auto gate = StartFix(1);
    EXPECT_EQ(Busy(), qs::kFixing);
    gate->Allow(3);
    EXPECT_EQ(WaitUntilIdle(), qs::kIdle);
}

TEST_F(ToolContract, StoppedRunKeepsThePreviousResults)
{
    auto completed = StartFix(1, 5);
    completed->Allow(3);
    ASSERT_EQ(WaitUntilIdle(), qs::kIdle);
    const std::vector<std::uint8_t> previous = {5, 5, 5, 5, 5, 0};
    EXPECT_EQ(Results(), previous);

    auto stopped = StartFix(1, 8);
    EXPECT_EQ(m_tool->Stop(1), S_OK);
    ASSERT_TRUE(stopped->WaitForEnd());
    EXPECT_TRUE(stopped->stopped);
    EXPECT_EQ(Results(), previous);
}

TEST_F(ToolContract, BlobsTravelWithTheirLengthRoundedUpToEven)
{
    const struct
    {
        std::uint8_t length;
        UINT byteLength;
    } cases[] = {{1, 2}, {2, 2}, {7, 8}, {200, 200}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(testing::Message() << "blob of " << int(row.length) << " bytes");
        auto gate = StartFix(1, row.length);
        gate->Allow(3);
        ASSERT_EQ(WaitUntilIdle(), qs::kIdle);
        const auto bytes = Results();
        ASSERT_EQ(bytes.size(), row.byteLength);
        for (size_t index = 0; index < row.length; ++index)
            ASSERT_EQ(bytes[index], row.length) << "byte " << index;
    }
}

TEST_F(ToolContract, EmptyBlobsAndNullPointers)
{
    qs::UniqueBstr blob;
    EXPECT_EQ(m_tool->GetResults(blob.Put()), E_INVALIDARG);
    EXPECT_EQ(blob.Get(), nullptr);
    EXPECT_EQ(m_tool->GetAdvice(blob.Put()), E_INVALIDARG);
    EXPECT_EQ(m_tool->get_BusyStatus(nullptr), E_INVALIDARG);
    EXPECT_EQ(m_tool->GetResults(nullptr), E_POINTER);
}

TEST_F(ToolContract, LastRunAbsentReadsZero)
{
    DATE lastRun = 123.0;
    EXPECT_EQ(m_tool->get_LastRun(&lastRun), S_OK);
    EXPECT_EQ(lastRun, 0.0);
}

TEST_F(ToolContract, LastRunOfTheWrongTypeIsInvalidData)
{
    ASSERT_EQ(m_settings.SetString(L"QSTestToolLastRun", L"yesterday"), ERROR_SUCCESS);
    DATE lastRun = 0.0;
    EXPECT_EQ(m_tool->get_LastRun(&lastRun), HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
}

TEST_F(ToolContract, EveryRunRecordsWhenItEnded)
{
    const DATE before = qs::CurrentUtcDate();
    auto gate = StartFix(1);
    EXPECT_EQ(m_tool->Stop(1), S_OK);
    ASSERT_TRUE(gate->WaitForEnd());
    DATE lastRun = 0.0;
    ASSERT_EQ(m_tool->get_LastRun(&lastRun), S_OK);
    // Automation dates keep whole seconds.
    EXPECT_GE(lastRun, before - 1.0 / 86400);
    EXPECT_LE(lastRun, qs::CurrentUtcDate() + 1.0 / 86400);
}

TEST_F(ToolContract, FinalReleaseDuringARunStopsItAndWaits)
{
    auto gate = StartFix(1);
    const LONG locks = qs::Module().GetLockCount();
    m_object = nullptr;
    m_tool.Reset();
    // The release returned only after the run ended.
    EXPECT_EQ(::WaitForSingleObject(gate->ended.Get(), 0), WAIT_OBJECT_0);
    EXPECT_TRUE(gate->stopped);
    EXPECT_EQ(qs::Module().GetLockCount(), locks - 1);
}

} // namespace
