#pragma once
// The run state every tool object holds, and the start, stop and busy rules the four tools share.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "QSFramework/com/BlobTransport.h"
#include "QSFramework/com/Handles.h"
#include "QSFramework/tool/Subscriptions.h"

namespace qs
{

class CToolRunState;

// Busy flags a run shows while its thread works.
enum BusyFlags : LONG
{
    kIdle = 0,
    kAnalysing = 1,
    kFixing = 2, // Fix and AnalyzeAndFix
};

// How a tool's worker thread treats COM.
struct WorkerComOptions
{
    bool initialize = true;   // CoInitializeEx(COINIT_MULTITHREADED)
    bool impersonate = true;  // CoImpersonateClient, failures ignored
    bool revert = false;      // CoRevertToSelf at the end of the run
    bool uninitialize = true; // CoUninitialize at the end of the run
};

// The work of one run. The worker thread owns it and destroys it when the run ends.
class IToolRun
{
public:
    virtual ~IToolRun() = default;
    // Runs the passes: notifications, the items (testing StopRequested before each), LastRun,
    // and the blob of a run that was not stopped.
    virtual void Execute(CToolRunState& state) = 0;
    // Most runs initialise COM, impersonate the caller and uninitialise at the end.
    virtual WorkerComOptions ComOptions() const noexcept { return {}; }
};

class CToolRunState
{
public:
    CToolRunState();
    CToolRunState(const CToolRunState&) = delete;
    CToolRunState& operator=(const CToolRunState&) = delete;
    // Final release: stops a running operation, waits for it and disconnects every subscriber.
    ~CToolRunState();

    // The start rule: a run of equal or higher priority refuses the start with 0x800700AA, a
    // lower one is stopped and waited for. S_OK once the worker thread exists.
    HRESULT Start(LONG priority, LONG busyFlags, std::unique_ptr<IToolRun> run) noexcept;
    // Asks the running operation to stop unless it runs at a higher priority.
    HRESULT Stop(LONG priority) noexcept;
    // The busy flags; with busyCheck a finished thread is cleared first.
    LONG BusyStatus(bool busyCheck) noexcept;

    HRESULT GetAdvice(BSTR* out, HRESULT emptyError) noexcept { return GetBlob(m_advice, out, emptyError); }
    HRESULT GetResults(BSTR* out, HRESULT emptyError) noexcept { return GetBlob(m_results, out, emptyError); }

    HRESULT Subscribe(std::wstring_view computerName, std::wstring_view connectionId) noexcept;
    HRESULT UnSubscribe(std::wstring_view computerName, std::wstring_view connectionId) noexcept;

    // For the worker thread.
    bool StopRequested() const noexcept;
    void StoreAdvice(ByteBuffer advice) noexcept;
    void StoreResults(ByteBuffer results) noexcept;
    void SendStatus(std::uint32_t code, std::uint32_t value) noexcept;
    void SendText(std::uint32_t code, std::uint32_t value, std::wstring_view text) noexcept;
    void SendTextWithPercentage(std::uint32_t code, std::wstring_view text, double percentage) noexcept;

private:
    struct WorkerContext;
    static DWORD WINAPI WorkerThread(void* parameter) noexcept;
    void RunWorker(IToolRun& run, LONG busyFlags) noexcept;

    // The start rule's last step: the worker thread of a new run.
    HRESULT StartThreadLocked(LONG priority, LONG busyFlags, std::unique_ptr<IToolRun> run) noexcept;
    void ClearFinishedRunLocked() noexcept;
    HRESULT GetBlob(const ByteBuffer& blob, BSTR* out, HRESULT emptyError) noexcept;

    // Guards the run state and the blobs; never held while a notification is sent.
    CriticalSection m_lock;
    UniqueHandle m_thread;
    UniqueHandle m_stopEvent;
    LONG m_runningPriority = 0;
    LONG m_busyFlags = kIdle;
    // The run of m_thread has cleared its state; the thread is only returning.
    bool m_runEnded = false;
    ByteBuffer m_advice;
    ByteBuffer m_results;
    CSubscriberList m_subscribers;
};

} // namespace qs
