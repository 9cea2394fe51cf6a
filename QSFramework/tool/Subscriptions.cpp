#include "QSFramework/tool/Subscriptions.h"

#include <new>

#include "QSFramework/ipc/MailslotAddress.h"
#include "QSFramework/ipc/Notifications.h"
#include "QSFramework/trace/TraceLogSink.h"

namespace qs
{

CSubscriberList::CSubscriberList()
    : CSubscriberList([]() -> std::unique_ptr<IMessageTransport> {
          return std::make_unique<CMailSlotTransport>(ProcessTransportTrace());
      })
{
}

CSubscriberList::CSubscriberList(TransportFactory factory) : m_factory(std::move(factory)) {}

CSubscriberList::~CSubscriberList() { Clear(); }

void CSubscriberList::PublishLocked()
{
    auto snapshot = std::make_shared<std::vector<std::shared_ptr<CSubscriber>>>();
    snapshot->reserve(m_subscribers.size());
    for (const auto& [key, subscriber] : m_subscribers)
        snapshot->push_back(subscriber);
    m_snapshot = std::move(snapshot);
}

CSubscriberList::Snapshot CSubscriberList::CurrentSnapshot() const noexcept
{
    auto lock = m_lock.Lock();
    return m_snapshot;
}

HRESULT CSubscriberList::Subscribe(std::wstring_view computerName, std::wstring_view connectionId) noexcept
{
    try
    {
        if (!IsSafeMailslotAddress(computerName, connectionId))
            return E_INVALIDARG;
        Key key(computerName, connectionId);
        {
            auto lock = m_lock.Lock();
            if (m_subscribers.find(key) != m_subscribers.end())
                return S_OK;
        }
        // Opening a mailslot on another computer may take a while; broadcasts go on meanwhile.
        std::unique_ptr<IMessageTransport> transport = m_factory ? m_factory() : nullptr;
        if (!transport)
            return E_OUTOFMEMORY;
        if (transport->Connect(computerName, connectionId) != ERROR_SUCCESS)
            return E_FAIL;
        auto subscriber = std::make_shared<CSubscriber>(std::move(transport));
        auto lock = m_lock.Lock();
        // A subscription of the same key made meanwhile stays; this one is let go.
        if (m_subscribers.emplace(std::move(key), std::move(subscriber)).second)
            PublishLocked();
        return S_OK;
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}

HRESULT CSubscriberList::UnSubscribe(std::wstring_view computerName, std::wstring_view connectionId) noexcept
{
    try
    {
        std::shared_ptr<CSubscriber> removed;
        {
            auto lock = m_lock.Lock();
            const auto found = m_subscribers.find(Key(computerName, connectionId));
            if (found == m_subscribers.end())
                return E_FAIL;
            removed = std::move(found->second);
            m_subscribers.erase(found);
            PublishLocked();
        }
        // Unless a broadcast still holds it, the subscriber is disconnected and deleted here.
        removed.reset();
        return S_OK;
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}

void CSubscriberList::SendStatus(std::uint32_t code, std::uint32_t value) noexcept
{
    try
    {
        SendPayload(MakeStatusPayload(code, value));
    }
    catch (const std::bad_alloc&)
    {
    }
}

void CSubscriberList::SendText(std::uint32_t code, std::uint32_t value, std::wstring_view text) noexcept
{
    try
    {
        SendPayload(MakeTextPayload(code, value, text));
    }
    catch (const std::bad_alloc&)
    {
    }
}

void CSubscriberList::SendTextWithPercentage(std::uint32_t code, std::wstring_view text, double percentage) noexcept
{
    try
    {
        SendPayload(MakeTextWithPercentagePayload(code, text, percentage));
    }
    catch (const std::bad_alloc&)
    {
    }
}

void CSubscriberList::SendPayload(const ByteBuffer& payload) noexcept
{
    const Snapshot subscribers = CurrentSnapshot();
    if (!subscribers)
        return;
    // Send failures are the subscriber's problem; every other subscriber still gets the message.
    for (const std::shared_ptr<CSubscriber>& subscriber : *subscribers)
        subscriber->Send(payload);
}

void CSubscriberList::Clear() noexcept
{
    std::map<Key, std::shared_ptr<CSubscriber>> subscribers;
    {
        auto lock = m_lock.Lock();
        subscribers.swap(m_subscribers);
        m_snapshot.reset();
    }
    // Every transport is disconnected before any is deleted.
    for (auto& [key, subscriber] : subscribers)
        subscriber->Disconnect();
}

size_t CSubscriberList::Count() const noexcept
{
    auto lock = m_lock.Lock();
    return m_subscribers.size();
}

} // namespace qs
