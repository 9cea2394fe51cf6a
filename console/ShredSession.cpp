#include "console/ShredSession.h"

#include <optional>

#include "QSFramework/com/HResult.h"
#include "QSFramework/text/ListText.h"
#include "console/ComClient.h"
#include "console/core/ErrorText.h"
#include "console/core/ProgressBar.h"
#include "console/core/RunReceiver.h"
#include "console/core/ToolSubscription.h"

namespace qsctl
{
namespace
{

// How long to wait for a notification before asking the shredder whether it still runs, so a
// message that never arrives cannot keep qsctl waiting.
constexpr DWORD kPollMs = 200;

// Shows the run's progress; Ctrl+C asks the shredder to stop after the file it is working on.
class ShredFollower final : public IRunFollower
{
public:
    ShredFollower(IZt2FileShredder& shredder, LONG priority, ShredProgress& progress, ProgressBar& bar)
        : m_shredder(shredder), m_priority(priority), m_progress(progress), m_bar(bar)
    {
    }

    HRESULT OnMessage(const ReceivedMessage& message) override
    {
        if (message.status != qs::DecodeStatus::Decoded)
            return S_OK;
        m_progress.Apply(message.notification);
        if (m_progress.Started())
            m_bar.Update(m_progress.Percent(), m_progress.Current());
        return S_OK;
    }
    bool Done() const override { return m_progress.End() != ShredRunEnd::Running; }
    HRESULT OnStop(bool& end) override
    {
        end = false;
        m_stopAsked = true;
        if (const HRESULT hr = m_shredder.Stop(m_priority); FAILED(hr))
            return Fail(L"IZt2FileShredder::Stop", hr);
        m_bar.Message(L"Stopping after the file being shredded now...");
        return S_OK;
    }
    HRESULT RunIsOver(bool& over) override
    {
        LONG busy = 0;
        if (const HRESULT hr = m_shredder.get_BusyStatus(&busy); FAILED(hr))
            return Fail(L"IZt2FileShredder::BusyStatus", hr);
        over = busy == 0;
        return S_OK;
    }

    bool StopAsked() const noexcept { return m_stopAsked; }
    const std::wstring& FailedOperation() const noexcept { return m_failedOperation; }

private:
    HRESULT Fail(std::wstring operation, HRESULT hr)
    {
        m_failedOperation = std::move(operation);
        return hr;
    }

    IZt2FileShredder& m_shredder;
    LONG m_priority;
    ShredProgress& m_progress;
    ProgressBar& m_bar;
    bool m_stopAsked = false;
    std::wstring m_failedOperation;
};

} // namespace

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

void ShredSession::Listen(RunReceiver& receiver, ISubscriptionTarget& shredder)
{
    // Without notifications the run is still followed through BusyStatus, only without progress.
    if (const HRESULT hr = receiver.ListenAndSubscribe(L"qsctl_shred_", shredder); FAILED(hr))
        m_context.err.WriteLine(L"qsctl shred: no progress display: " +
                                FormatFailure(receiver.FailedOperation(), hr, DescribeHResult(hr)));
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

// Follows the run until its end status arrives, or until BusyStatus reads 0 when no end status
// comes.
HRESULT ShredSession::Follow(RunReceiver& receiver, HANDLE stop, ShredProgress& progress)
{
    ProgressBar bar(m_context.err);
    ShredFollower follower(m_shredder, m_priority, progress, bar);
    const HRESULT hr = receiver.Follow(follower, stop, kPollMs);
    m_stopAsked = follower.StopAsked();
    if (FAILED(hr))
        return Fail(receiver.FailedOperation().empty() ? follower.FailedOperation() : receiver.FailedOperation(), hr);
    return S_OK;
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
    // The subscription ends when the receiver goes, before the shredder it names.
    ToolSubscription<IZt2FileShredder> shredder(m_shredder, L"IZt2FileShredder");
    RunReceiver receiver;
    Listen(receiver, shredder);
    RETURN_IF_FAILED(Start());
    ShredProgress progress(m_paths);
    RETURN_IF_FAILED(Follow(receiver, stop, progress));
    result.end = progress.End();
    result.processed = progress.Processed();
    if (result.end == ShredRunEnd::Stopped)
        return S_OK;
    return FetchResults(result);
}

} // namespace qsctl
