#include "console/ShredSession.h"

#include <optional>

#include "QSFramework/com/HResult.h"
#include "QSFramework/text/ListText.h"
#include "QSFramework/ipc/qs_ipc.h"
#include "console/ComClient.h"
#include "console/core/ErrorText.h"
#include "console/core/ProgressBar.h"

namespace qsctl
{
namespace
{

// How long to wait for a notification before asking the shredder whether it still runs, so a
// message that never arrives cannot keep qsctl waiting.
constexpr DWORD kPollMs = 200;

std::wstring UniqueMailslotName()
{
    return L"qsctl_shred_" + std::to_wstring(::GetCurrentProcessId()) + L"_" + std::to_wstring(::GetTickCount64());
}

} // namespace

// A subscription of this process's mailslot to the shredder, undone when it goes.
class ShredSubscription
{
  public:
    ShredSubscription(IZt2FileShredder& shredder, std::wstring name) : m_shredder(shredder), m_name(std::move(name)) {}
    ShredSubscription(const ShredSubscription&) = delete;
    ShredSubscription& operator=(const ShredSubscription&) = delete;
    ~ShredSubscription()
    {
        if (m_subscribed)
            Call(&IZt2FileShredder::UnSubscribe);
    }

    const std::wstring& Name() const noexcept { return m_name; }

    HRESULT Subscribe()
    {
        const HRESULT hr = Call(&IZt2FileShredder::Subscribe);
        m_subscribed = SUCCEEDED(hr);
        return hr;
    }

  private:
    HRESULT Call(HRESULT (STDMETHODCALLTYPE IZt2FileShredder::*member)(BSTR, BSTR))
    {
        qs::UniqueBstr computer;
        qs::UniqueBstr connection;
        // An empty computer name is this computer.
        RETURN_IF_FAILED(MakeBstr(L"", computer));
        RETURN_IF_FAILED(MakeBstr(m_name, connection));
        return (m_shredder.*member)(computer.Get(), connection.Get());
    }

    IZt2FileShredder& m_shredder;
    std::wstring m_name;
    bool m_subscribed = false;
};

ShredSession::ShredSession(CommandContext& context, IZt2FileShredder& shredder, std::vector<std::wstring> paths,
                           LONG priority)
    : m_context(context), m_shredder(shredder), m_paths(std::move(paths)), m_priority(priority)
{
}

HRESULT ShredSession::Fail(std::wstring operation, HRESULT hr)
{
    m_failedOperation = std::move(operation);
    return hr;
}

void ShredSession::Listen(ShredSubscription& subscription)
{
    // Without notifications the run is still followed through BusyStatus, only without progress.
    HRESULT hr = qs::HResultFromWin32(m_receiver.StartListening(subscription.Name(), false));
    std::wstring_view operation = L"CMailSlotTransport::StartListening";
    if (SUCCEEDED(hr))
    {
        hr = subscription.Subscribe();
        operation = L"IZt2FileShredder::Subscribe";
    }
    m_listening = SUCCEEDED(hr);
    if (!m_listening)
        m_context.err.WriteLine(L"qsctl shred: no progress display: " +
                                FormatFailure(operation, hr, DescribeHResult(hr)));
}

HRESULT ShredSession::Start()
{
    qs::UniqueBstr list;
    if (const HRESULT hr = MakeBstr(qs::JoinList(m_paths), list); FAILED(hr))
        return Fail(L"SysAllocStringLen", hr);
    if (const HRESULT hr = m_shredder.Fix(list.Get(), m_priority); FAILED(hr))
        return Fail(L"IZt2FileShredder::Fix", hr);
    return S_OK;
}

HRESULT ShredSession::DrainMessages(ShredProgress& progress, ProgressBar& bar)
{
    if (!m_listening)
        return S_OK;
    for (;;)
    {
        bool exists = false;
        if (const DWORD error = m_receiver.HasMessage(exists); error != ERROR_SUCCESS)
            return Fail(L"CMailSlotTransport::HasMessage", qs::HResultFromWin32(error));
        if (!exists)
            return S_OK;
        qs::ByteBuffer payload;
        bool nothingDelivered = false;
        if (const DWORD error = m_receiver.GetMessage(payload, nothingDelivered); error != ERROR_SUCCESS)
            return Fail(L"CMailSlotTransport::GetMessage", qs::HResultFromWin32(error));
        qs::Notification notification;
        if (nothingDelivered || qs::DecodeNotification(payload, notification) != qs::DecodeStatus::Decoded)
            continue;
        progress.Apply(notification);
        if (progress.Started())
            bar.Update(progress.Percent(), progress.Current());
    }
}

// Waits until a notification arrives, Ctrl+C is pressed or the poll interval passes. quiet: the
// interval passed.
HRESULT ShredSession::WaitForNews(HANDLE stop, bool& quiet)
{
    HANDLE waits[2];
    DWORD count = 0;
    if (stop && !m_stopWanted)
        waits[count++] = stop;
    if (m_listening)
        waits[count++] = m_receiver.GetMessageArrivedHandle();
    quiet = true;
    if (count == 0)
    {
        ::Sleep(kPollMs);
        return S_OK;
    }
    const DWORD wait = ::WaitForMultipleObjects(count, waits, FALSE, kPollMs);
    if (wait == WAIT_FAILED)
        return Fail(L"WaitForMultipleObjects", qs::HResultFromLastError());
    quiet = wait == WAIT_TIMEOUT;
    m_stopWanted = m_stopWanted || (wait == WAIT_OBJECT_0 && waits[0] == stop);
    return S_OK;
}

// Ctrl+C asks the shredder to stop after the file it is working on.
HRESULT ShredSession::AskToStop(ProgressBar& bar)
{
    m_stopAsked = true;
    if (const HRESULT hr = m_shredder.Stop(m_priority); FAILED(hr))
        return Fail(L"IZt2FileShredder::Stop", hr);
    bar.Message(L"Stopping after the file being shredded now...");
    return S_OK;
}

// Follows the run until its end status arrives. The shredder is called (BusyStatus, Stop) only
// right after the mailslot was emptied, and BusyStatus only after a quiet interval: a shredder
// that is sending holds its object lock, and a full mailslot keeps it sending until this thread
// reads, so a call while notifications pile up could wait on a run that waits on us. Asking after
// a quiet interval still ends the wait when an end notification never comes.
HRESULT ShredSession::Follow(HANDLE stop, ShredProgress& progress)
{
    ProgressBar bar(m_context.err);
    bool quiet = !m_listening;
    for (;;)
    {
        RETURN_IF_FAILED(DrainMessages(progress, bar));
        if (progress.End() != ShredRunEnd::Running)
            return S_OK;
        if (m_stopWanted && !m_stopAsked)
            RETURN_IF_FAILED(AskToStop(bar));
        if (quiet)
        {
            LONG busy = 0;
            if (const HRESULT hr = m_shredder.get_BusyStatus(&busy); FAILED(hr))
                return Fail(L"IZt2FileShredder::BusyStatus", hr);
            // The run is over: what it sent last has arrived by now.
            if (busy == 0)
                return DrainMessages(progress, bar);
        }
        RETURN_IF_FAILED(WaitForNews(stop, quiet));
    }
}

HRESULT ShredSession::FetchResults(ShredSessionResult& result)
{
    qs::UniqueBstr blob;
    const HRESULT hr = m_shredder.GetResults(blob.Put());
    // A stopped run whose end notification was not seen stores no results.
    if (hr == E_INVALIDARG && m_stopAsked)
    {
        result.end = ShredRunEnd::Stopped;
        return S_OK;
    }
    if (FAILED(hr))
        return Fail(L"IZt2FileShredder::GetResults", hr);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(blob.Get());
    std::optional<std::vector<qs::ShredEntry>> entries = qs::DecodeShredResults(bytes, ::SysStringByteLen(blob.Get()));
    if (!entries)
        return Fail(L"decoding the results of IZt2FileShredder::GetResults", HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
    result.entries = std::move(*entries);
    result.end = ShredRunEnd::Finished;
    return S_OK;
}

HRESULT ShredSession::Run(HANDLE stop, ShredSessionResult& result)
{
    ShredSubscription subscription(m_shredder, UniqueMailslotName());
    Listen(subscription);
    RETURN_IF_FAILED(Start());
    ShredProgress progress(m_paths);
    RETURN_IF_FAILED(Follow(stop, progress));
    result.end = progress.End();
    result.processed = progress.Processed();
    if (result.end == ShredRunEnd::Stopped)
        return S_OK;
    return FetchResults(result);
}

} // namespace qsctl
