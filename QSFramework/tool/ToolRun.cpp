#include "QSFramework/tool/ToolRun.h"

#include <objbase.h>

#include <new>

#include "QSFramework/com/HResult.h"

namespace qs
{

struct CToolRunState::WorkerContext
{
    CToolRunState* state;
    std::unique_ptr<IToolRun> run;
    LONG busyFlags;
};

CToolRunState::CToolRunState() : m_stopEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    if (!m_stopEvent)
        throw std::bad_alloc(); // the object cannot be made without its stop event
}

CToolRunState::~CToolRunState()
{
    ::SetEvent(m_stopEvent.Get());
    if (m_thread)
        ::WaitForSingleObject(m_thread.Get(), INFINITE);
    m_subscribers.Clear();
}

void CToolRunState::ClearFinishedRunLocked() noexcept
{
    if (!m_thread || ::WaitForSingleObject(m_thread.Get(), 0) != WAIT_OBJECT_0)
        return;
    m_thread.Reset();
    ::ResetEvent(m_stopEvent.Get());
    m_runningPriority = 0;
    m_busyFlags = kIdle;
    m_runEnded = false;
}

HRESULT CToolRunState::Start(LONG priority, LONG busyFlags, std::unique_ptr<IToolRun> run) noexcept
{
    for (;;)
    {
        UniqueHandle ending;
        {
            auto lock = m_lock.Lock();
            ClearFinishedRunLocked();
            if (!m_thread)
                return StartThreadLocked(priority, busyFlags, std::move(run));
            // A run that has cleared its state is over, as BusyStatus already says; its thread is
            // only returning. A run still at work is refused or pre-empted by the priority rule.
            if (!m_runEnded)
            {
                if (m_runningPriority >= priority)
                    return HResultFromWin32(ERROR_BUSY);
                ::SetEvent(m_stopEvent.Get());
            }
            RETURN_IF_WIN32_BOOL_FALSE(::DuplicateHandle(::GetCurrentProcess(), m_thread.Get(), ::GetCurrentProcess(),
                                                         ending.Put(), SYNCHRONIZE, FALSE, 0));
        }
        // The ending run takes the lock to clear its state, so it is waited for outside it; the
        // busy check of the next round then finds it finished.
        ::WaitForSingleObject(ending.Get(), INFINITE);
    }
}

HRESULT CToolRunState::StartThreadLocked(LONG priority, LONG busyFlags, std::unique_ptr<IToolRun> run) noexcept
{
    ::ResetEvent(m_stopEvent.Get());
    m_runningPriority = priority;
    // Shown at once, so a caller polling right after the start never sees an idle tool.
    m_busyFlags = busyFlags;
    m_runEnded = false;
    std::unique_ptr<WorkerContext> context(new (std::nothrow) WorkerContext{this, std::move(run), busyFlags});
    RETURN_IF_NULL_ALLOC(context);
    m_thread.Reset(::CreateThread(nullptr, 0, &CToolRunState::WorkerThread, context.get(), 0, nullptr));
    if (!m_thread)
    {
        m_busyFlags = kIdle;
        return HResultFromLastError();
    }
    context.release(); // the thread owns it now
    return S_OK;
}

HRESULT CToolRunState::Stop(LONG priority) noexcept
{
    auto lock = m_lock.Lock();
    if (m_runningPriority > priority)
        return HResultFromWin32(ERROR_BUSY);
    ::SetEvent(m_stopEvent.Get());
    return S_OK;
}

LONG CToolRunState::BusyStatus(bool busyCheck) noexcept
{
    auto lock = m_lock.Lock();
    if (busyCheck)
        ClearFinishedRunLocked();
    return m_busyFlags;
}

bool CToolRunState::StopRequested() const noexcept
{
    return ::WaitForSingleObject(m_stopEvent.Get(), 0) == WAIT_OBJECT_0;
}

HRESULT CToolRunState::GetBlob(const ByteBuffer& blob, BSTR* out, HRESULT emptyError) noexcept
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    auto lock = m_lock.Lock();
    if (blob.empty())
        return emptyError;
    return ToolBlobToBstr(blob, out);
}

void CToolRunState::StoreAdvice(ByteBuffer advice) noexcept
{
    auto lock = m_lock.Lock();
    m_advice = std::move(advice);
}

void CToolRunState::StoreResults(ByteBuffer results) noexcept
{
    auto lock = m_lock.Lock();
    m_results = std::move(results);
}

// The subscriber list guards itself and sends with no lock held: a subscriber that stops reading
// never holds the object lock, so BusyStatus, Stop and the blobs answer while a broadcast waits.
HRESULT CToolRunState::Subscribe(std::wstring_view computerName, std::wstring_view connectionId) noexcept
{
    return m_subscribers.Subscribe(computerName, connectionId);
}

HRESULT CToolRunState::UnSubscribe(std::wstring_view computerName, std::wstring_view connectionId) noexcept
{
    return m_subscribers.UnSubscribe(computerName, connectionId);
}

void CToolRunState::SendStatus(std::uint32_t code, std::uint32_t value) noexcept
{
    m_subscribers.SendStatus(code, value);
}

void CToolRunState::SendText(std::uint32_t code, std::uint32_t value, std::wstring_view text) noexcept
{
    m_subscribers.SendText(code, value, text);
}

void CToolRunState::SendTextWithPercentage(std::uint32_t code, std::wstring_view text, double percentage) noexcept
{
    m_subscribers.SendTextWithPercentage(code, text, percentage);
}

DWORD WINAPI CToolRunState::WorkerThread(void* parameter) noexcept
{
    std::unique_ptr<WorkerContext> context(static_cast<WorkerContext*>(parameter));
    context->state->RunWorker(*context->run, context->busyFlags);
    return 0;
}

void CToolRunState::RunWorker(IToolRun& run, LONG busyFlags) noexcept
{
    const WorkerComOptions com = run.ComOptions();
    const HRESULT comInit = com.initialize ? ::CoInitializeEx(nullptr, COINIT_MULTITHREADED) : S_FALSE;
    if (com.impersonate)
        ::CoImpersonateClient();
    {
        auto lock = m_lock.Lock();
        m_busyFlags = busyFlags;
    }
    GuardedCall([&] {
        run.Execute(*this);
        return S_OK;
    });
    if (com.revert)
        ::CoRevertToSelf();
    {
        auto lock = m_lock.Lock();
        m_runningPriority = 0;
        m_busyFlags = kIdle;
        m_runEnded = true;
    }
    if (com.initialize && com.uninitialize && SUCCEEDED(comInit))
        ::CoUninitialize();
}

} // namespace qs
