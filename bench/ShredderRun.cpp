#include "ShredderRun.h"

#include "QSFramework/com/ComPtr.h"
#include "QSFramework/com/HResult.h"
#include "QSFramework/com/Handles.h"
#include "QSFramework/text/ListText.h"
#include "console/core/NotificationDecoder.h"
#include "QSFramework/ipc/Notifications.h"
#include "QSFramework/ipc/qs_ipc.h"
#include "QSState_h.h"
#include "Stopwatch.h"
#include "tools/shredder/ShredResults.h"

namespace bench
{
namespace
{

constexpr DWORD kWaitMs = 50;

class Client
{
  public:
    HRESULT Create()
    {
        return ::CoCreateInstance(CLSID_QSFileShredder, nullptr, CLSCTX_INPROC_SERVER, IID_IZt2FileShredder,
                                  m_shredder.PutVoid());
    }

    HRESULT Subscribe()
    {
        m_name =
            L"qs_shred_bench_" + std::to_wstring(::GetCurrentProcessId()) + L"_" + std::to_wstring(::GetTickCount64());
        RETURN_IF_WIN32_ERROR(m_receiver.StartListening(m_name, false));
        qs::UniqueBstr computer(::SysAllocString(L""));
        qs::UniqueBstr connection(::SysAllocString(m_name.c_str()));
        RETURN_IF_FAILED(m_shredder->Subscribe(computer.Get(), connection.Get()));
        m_subscribed = true;
        return S_OK;
    }

    HRESULT Fix(const std::vector<std::wstring>& paths)
    {
        const std::wstring list = qs::JoinList(paths);
        qs::UniqueBstr text(::SysAllocStringLen(list.data(), static_cast<UINT>(list.size())));
        RETURN_IF_NULL_ALLOC(text.Get());
        return m_shredder->Fix(text.Get(), 1);
    }

    // Until the run ends. Without a subscriber BusyStatus is asked every millisecond; a subscriber
    // wakes for each notification, as qsctl does, and the run ends with its end status, or with
    // BusyStatus 0 after a quiet interval.
    HRESULT WaitForEnd(std::size_t& notifications)
    {
        bool ended = false;
        bool quiet = !m_subscribed;
        for (;;)
        {
            RETURN_IF_FAILED(Drain(notifications, ended));
            if (ended)
                return S_OK;
            if (quiet)
            {
                LONG busy = 0;
                RETURN_IF_FAILED(m_shredder->get_BusyStatus(&busy));
                if (busy == 0)
                    return Drain(notifications, ended);
            }
            if (m_subscribed)
                quiet = ::WaitForSingleObject(m_receiver.GetMessageArrivedHandle(), kWaitMs) == WAIT_TIMEOUT;
            else
                ::Sleep(1);
        }
    }

    HRESULT CountFailures(std::size_t& failed)
    {
        qs::UniqueBstr blob;
        RETURN_IF_FAILED(m_shredder->GetResults(blob.Put()));
        const auto entries =
            qs::DecodeShredResults(reinterpret_cast<const std::uint8_t*>(blob.Get()), ::SysStringByteLen(blob.Get()));
        RETURN_HR_IF(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), !entries);
        failed = 0;
        for (const qs::ShredEntry& entry : *entries)
            failed += entry.outcome != S_OK;
        return S_OK;
    }

    ~Client()
    {
        if (!m_subscribed)
            return;
        qs::UniqueBstr computer(::SysAllocString(L""));
        qs::UniqueBstr connection(::SysAllocString(m_name.c_str()));
        m_shredder->UnSubscribe(computer.Get(), connection.Get());
    }

  private:
    // Receives and decodes what has arrived; ended: the shredder's end status was among it.
    HRESULT Drain(std::size_t& notifications, bool& ended)
    {
        if (!m_subscribed)
            return S_OK;
        for (;;)
        {
            bool exists = false;
            RETURN_IF_WIN32_ERROR(m_receiver.HasMessage(exists));
            if (!exists)
                return S_OK;
            qs::ByteBuffer payload;
            bool nothingDelivered = false;
            RETURN_IF_WIN32_ERROR(m_receiver.GetMessage(payload, nothingDelivered));
            qs::Notification notification;
            if (nothingDelivered || qs::DecodeNotification(payload, notification) != qs::DecodeStatus::Decoded)
                continue;
            ++notifications;
            ended =
                ended || (notification.code == qs::kCodeStatus && (notification.value == qs::kEventShreddingStopped ||
                                                                   notification.value == qs::kEventShreddingFinished));
        }
    }

    qs::com_ptr<IZt2FileShredder> m_shredder;
    qs::CMailSlotTransport m_receiver;
    std::wstring m_name;
    bool m_subscribed = false;
};

} // namespace

HRESULT RunShredder(const std::vector<std::wstring>& paths, bool subscribe, ShredderRunResult& result)
{
    Client client;
    RETURN_IF_FAILED(client.Create());
    if (subscribe)
        RETURN_IF_FAILED(client.Subscribe());
    const Stopwatch watch;
    RETURN_IF_FAILED(client.Fix(paths));
    RETURN_IF_FAILED(client.WaitForEnd(result.notifications));
    result.seconds = watch.Seconds();
    return client.CountFailures(result.failed);
}

} // namespace bench
