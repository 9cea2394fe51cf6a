#include "ShredderRun.h"

#include "QSFramework/com/ComPtr.h"
#include "QSFramework/com/HResult.h"
#include "QSFramework/com/Handles.h"
#include "QSFramework/text/ListText.h"
#include "QSState_h.h"
#include "Stopwatch.h"
#include "console/core/RunReceiver.h"
#include "console/core/ShredProgress.h"
#include "console/core/ToolSubscription.h"
#include "tools/shredder/ShredResults.h"

namespace bench
{
namespace
{

// A subscriber wakes for each notification, as qsctl does, and asks BusyStatus after this long
// without one; without a subscriber BusyStatus is asked every millisecond.
constexpr DWORD kSubscriberPollMs = 50;
constexpr DWORD kBusyPollMs = 1;

// Counts the notifications; the run ends with its end status, or with BusyStatus 0 after a quiet
// interval.
class RunCounter final : public qsctl::IRunFollower
{
public:
    RunCounter(IZt2FileShredder& shredder, const std::vector<std::wstring>& paths)
        : m_shredder(shredder), m_progress(paths)
    {
    }

    HRESULT OnMessage(const qsctl::ReceivedMessage& message) override
    {
        if (message.status == qs::DecodeStatus::Decoded)
        {
            ++m_notifications;
            m_progress.Apply(message.notification);
        }
        return S_OK;
    }
    bool Done() const override { return m_progress.End() != qsctl::ShredRunEnd::Running; }
    HRESULT OnStop(bool& end) override
    {
        end = true;
        return S_OK;
    }
    HRESULT RunIsOver(bool& over) override
    {
        LONG busy = 0;
        RETURN_IF_FAILED(m_shredder.get_BusyStatus(&busy));
        over = busy == 0;
        return S_OK;
    }

    std::size_t Notifications() const noexcept { return m_notifications; }

private:
    IZt2FileShredder& m_shredder;
    qsctl::ShredProgress m_progress;
    std::size_t m_notifications = 0;
};

HRESULT Fix(IZt2FileShredder& shredder, const std::vector<std::wstring>& paths)
{
    const std::wstring list = qs::JoinList(paths);
    qs::UniqueBstr text(::SysAllocStringLen(list.data(), static_cast<UINT>(list.size())));
    RETURN_IF_NULL_ALLOC(text.Get());
    return shredder.Fix(text.Get(), 1);
}

HRESULT CountFailures(IZt2FileShredder& shredder, std::size_t& failed)
{
    qs::UniqueBstr blob;
    RETURN_IF_FAILED(shredder.GetResults(blob.Put()));
    const auto entries =
        qs::DecodeShredResults(reinterpret_cast<const std::uint8_t*>(blob.Get()), ::SysStringByteLen(blob.Get()));
    RETURN_HR_IF(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), !entries);
    failed = 0;
    for (const qs::ShredEntry& entry : *entries)
        failed += entry.outcome != S_OK;
    return S_OK;
}

} // namespace

HRESULT RunShredder(const std::vector<std::wstring>& paths, bool subscribe, ShredderRunResult& result)
{
    qs::com_ptr<IZt2FileShredder> shredder;
    RETURN_IF_FAILED(::CoCreateInstance(CLSID_QSFileShredder, nullptr, CLSCTX_INPROC_SERVER, IID_IZt2FileShredder,
                                        shredder.PutVoid()));
    qsctl::ToolSubscription<IZt2FileShredder> target(*shredder.Get(), L"IZt2FileShredder");
    qsctl::RunReceiver receiver;
    if (subscribe)
        RETURN_IF_FAILED(receiver.ListenAndSubscribe(L"qs_shred_bench_", target));
    RunCounter counter(*shredder.Get(), paths);
    const Stopwatch watch;
    RETURN_IF_FAILED(Fix(*shredder.Get(), paths));
    RETURN_IF_FAILED(receiver.Follow(counter, nullptr, subscribe ? kSubscriberPollMs : kBusyPollMs));
    result.seconds = watch.Seconds();
    result.notifications = counter.Notifications();
    return CountFailures(*shredder.Get(), result.failed);
}

} // namespace bench
