// The start rule against a run whose thread is still returning after it has cleared its state.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "QSFramework/tool/ToolRun.h"

namespace
{

constexpr HRESULT kBusy = HRESULT_FROM_WIN32(ERROR_BUSY);

// A run with no items: its thread spends its life in the worker's own steps (COM set-up,
// clearing the state, COM tear-down), which is where a start right after an idle BusyStatus lands.
class EmptyRun final : public qs::IToolRun
{
public:
    void Execute(qs::CToolRunState&) override {}
};

TEST(ToolRunState, StartSucceedsAsSoonAsBusyStatusReadsIdle)
{
    constexpr int kCycles = 1000;
    constexpr int kPollGuard = 10000000; // only catches a run that never ends
    for (const bool busyCheck : {false, true})
    {
        SCOPED_TRACE(busyCheck ? "BusyStatus runs the busy check" : "BusyStatus reads the flags");
        qs::CToolRunState state;
        int refused = 0;
        for (int cycle = 0; cycle < kCycles; ++cycle)
        {
            // Priority 0 is the idle priority: only a run still counted as running refuses it.
            const HRESULT hr = state.Start(0, qs::kFixing, std::make_unique<EmptyRun>());
            if (hr == kBusy)
            {
                ++refused;
                continue;
            }
            ASSERT_EQ(hr, S_OK) << "cycle " << cycle;
            int polls = 0;
            while (state.BusyStatus(busyCheck) != qs::kIdle)
                ASSERT_LT(++polls, kPollGuard) << "cycle " << cycle << " never became idle";
        }
        EXPECT_EQ(refused, 0) << "starts refused right after BusyStatus read idle, of " << kCycles;
    }
}

} // namespace
