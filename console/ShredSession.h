#pragma once
// One shredding run of the module's shredder, followed as a subscriber does: qsctl listens on a
// mailslot of its own, subscribes to the shredder, starts the run and shows its progress until the
// run ends, then fetches the results.
#include <windows.h>

#include <string>
#include <vector>

#include "QSFramework/ipc/qs_ipc.h"
#include "QSState_h.h"
#include "console/core/Command.h"
#include "console/core/ProgressBar.h"
#include "console/core/ShredProgress.h"
#include "tools/shredder/ShredResults.h"

namespace qsctl
{

// The session's subscription to the shredder.
class ShredSubscription;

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
    void Listen(ShredSubscription& subscription);
    HRESULT Start();
    HRESULT Follow(HANDLE stop, ShredProgress& progress);
    HRESULT WaitForNews(HANDLE stop, bool& quiet);
    HRESULT AskToStop(ProgressBar& bar);
    HRESULT DrainMessages(ShredProgress& progress, ProgressBar& bar);
    HRESULT FetchResults(ShredSessionResult& result);
    HRESULT Fail(std::wstring operation, HRESULT hr);

    CommandContext& m_context;
    IZt2FileShredder& m_shredder;
    std::vector<std::wstring> m_paths;
    LONG m_priority;
    qs::CMailSlotTransport m_receiver;
    bool m_listening = false;  // the mailslot exists and the shredder sends to it
    bool m_stopWanted = false; // Ctrl+C was pressed
    bool m_stopAsked = false;  // and the shredder was asked to stop
    std::wstring m_failedOperation;
};

} // namespace qsctl
