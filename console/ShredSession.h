#pragma once
// One shredding run of the module's shredder, followed as a subscriber does: qsctl listens on a
// mailslot of its own, subscribes to the shredder, starts the run and shows its progress until the
// run ends, then fetches the results.
#include <windows.h>

#include <string>
#include <vector>

#include "QSState_h.h"
#include "console/core/Command.h"
#include "console/core/ShredProgress.h"
#include "tools/shredder/ShredResults.h"

namespace qsctl
{

class RunReceiver;
class ISubscriptionTarget;

struct ShredSessionResult
{
    ShredRunEnd end = ShredRunEnd::Running;
    std::vector<qs::ShredEntry> entries; // a finished run's results, one per path
    std::size_t processed = 0;           // files the run reported done
};

class ShredSession
{
public:
    ShredSession(CommandContext& context, IZt2FileShredder& shredder, std::vector<std::wstring> paths, LONG priority);

    // Runs the shredder over the paths until the run ends. stop (Ctrl+C) asks the shredder to stop
    // and the run is still waited for. A failure names its call in FailedOperation().
    HRESULT Run(HANDLE stop, ShredSessionResult& result);
    const std::wstring& FailedOperation() const noexcept { return m_failedOperation; }

private:
    void Listen(RunReceiver& receiver, ISubscriptionTarget& shredder);
    HRESULT Start();
    HRESULT Follow(RunReceiver& receiver, HANDLE stop, ShredProgress& progress);
    HRESULT FetchResults(ShredSessionResult& result);
    HRESULT Fail(std::wstring operation, HRESULT hr);

    CommandContext& m_context;
    IZt2FileShredder& m_shredder;
    std::vector<std::wstring> m_paths;
    LONG m_priority;
    bool m_stopAsked = false; // Ctrl+C was pressed and the shredder was asked to stop
    std::wstring m_failedOperation;
};

} // namespace qsctl
