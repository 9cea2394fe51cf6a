#include "console/core/RunReceiver.h"

#include <atomic>
#include <utility>

#include "QSFramework/com/HResult.h"

namespace qsctl
{

std::wstring RunReceiver::UniqueName(std::wstring_view prefix)
{
    static std::atomic<unsigned> counter{0};
    return std::wstring(prefix) + std::to_wstring(::GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
}

RunReceiver::~RunReceiver() { Unsubscribe(); }

HRESULT RunReceiver::Fail(std::wstring_view operation, HRESULT hr)
{
    m_failedOperation = operation;
    return hr;
}

HRESULT RunReceiver::Listen(std::wstring name, bool allowDuplicates)
{
    m_name = std::move(name);
    m_mailslot.SetAllowDuplicates(allowDuplicates);
    if (const DWORD error = m_mailslot.StartListening(m_name, false); error != ERROR_SUCCESS)
        return Fail(L"CMailSlotTransport::StartListening", qs::HResultFromWin32(error));
    m_listening = true;
    return S_OK;
}

HRESULT RunReceiver::Subscribe(ISubscriptionTarget& target)
{
    if (const HRESULT hr = target.Subscribe(m_name); FAILED(hr))
    {
        // Nothing will arrive: the run can only be followed by asking whether it is over.
        m_listening = false;
        return Fail(std::wstring(target.InterfaceName()) + L"::Subscribe", hr);
    }
    m_target = &target;
    return S_OK;
}

HRESULT RunReceiver::ListenAndSubscribe(std::wstring_view prefix, ISubscriptionTarget& target)
{
    RETURN_IF_FAILED(Listen(UniqueName(prefix)));
    return Subscribe(target);
}

HRESULT RunReceiver::Unsubscribe()
{
    ISubscriptionTarget* target = std::exchange(m_target, nullptr);
    return target ? target->Unsubscribe(m_name) : S_OK;
}

HRESULT RunReceiver::HandOver(IRunFollower& follower, const qs::ByteBuffer& payload)
{
    qs::Notification notification;
    const qs::DecodeStatus status = qs::DecodeNotification(payload, notification);
    return follower.OnMessage(ReceivedMessage{payload, status, notification});
}

HRESULT RunReceiver::Drain(IRunFollower& follower)
{
    while (m_listening && !follower.Done())
    {
        bool exists = false;
        if (const DWORD error = m_mailslot.HasMessage(exists); error != ERROR_SUCCESS)
            return Fail(L"CMailSlotTransport::HasMessage", qs::HResultFromWin32(error));
        if (!exists)
            return S_OK;
        qs::ByteBuffer payload;
        bool nothingDelivered = false;
        if (const DWORD error = m_mailslot.GetMessage(payload, nothingDelivered); error != ERROR_SUCCESS)
            return Fail(L"CMailSlotTransport::GetMessage", qs::HResultFromWin32(error));
        // A repeated or illegal message was dropped by the transport.
        if (!nothingDelivered)
            RETURN_IF_FAILED(HandOver(follower, payload));
    }
    return S_OK;
}

// Waits until a message arrives, stop is signalled or the poll interval passes. quiet: the
// interval passed; stopped: stop was signalled.
HRESULT RunReceiver::WaitForNews(HANDLE stop, DWORD pollMs, bool& quiet, bool& stopped)
{
    HANDLE waits[2];
    DWORD count = 0;
    if (stop)
        waits[count++] = stop;
    if (m_listening)
        waits[count++] = m_mailslot.GetMessageArrivedHandle();
    quiet = true;
    if (count == 0)
    {
        ::Sleep(pollMs);
        return S_OK;
    }
    const DWORD wait = ::WaitForMultipleObjects(count, waits, FALSE, pollMs);
    if (wait == WAIT_FAILED)
        return Fail(L"WaitForMultipleObjects", qs::HResultFromLastError());
    quiet = wait == WAIT_TIMEOUT;
    stopped = wait == WAIT_OBJECT_0 && waits[0] == stop;
    return S_OK;
}

// The follower is asked whether the run is over only right after the mailslot was emptied and
// after a quiet interval: a tool's member may wait while the tool sends, so asking while messages
// pile up unread could wait on a run that waits on this reader.
HRESULT RunReceiver::Follow(IRunFollower& follower, HANDLE stop, DWORD pollMs)
{
    m_failedOperation.clear();
    bool quiet = !m_listening;
    bool stopped = false;
    for (;;)
    {
        RETURN_IF_FAILED(Drain(follower));
        if (follower.Done())
            return S_OK;
        if (stopped)
        {
            bool end = false;
            RETURN_IF_FAILED(follower.OnStop(end));
            if (end)
                return S_OK;
            // Stop is manual-reset and stays signalled: it is not waited on again.
            stop = nullptr;
            stopped = false;
        }
        if (quiet)
        {
            bool over = false;
            RETURN_IF_FAILED(follower.RunIsOver(over));
            // What the run sent last has arrived by now.
            if (over)
                return Drain(follower);
        }
        RETURN_IF_FAILED(WaitForNews(stop, pollMs, quiet, stopped));
    }
}

} // namespace qsctl
