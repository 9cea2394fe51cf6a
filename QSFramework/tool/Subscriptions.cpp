#include "QSFramework/tool/Subscriptions.h"

#include <new>

#include "QSFramework/ipc/Notifications.h"
#include "QSFramework/trace/TraceLogSink.h"

namespace qs
{

CSubscriberList::CSubscriberList()
    : CSubscriberList([]() -> std::unique_ptr<IMessageTransport> { return std::make_unique<CMailSlotTransport>(ProcessTransportTrace()); })
{
}

CSubscriberList::CSubscriberList(TransportFactory factory) : m_factory(std::move(factory)) {}

CSubscriberList::~CSubscriberList() { Clear(); }

HRESULT CSubscriberList::Subscribe(std::wstring_view computerName, std::wstring_view connectionId) noexcept
{
    try
    {
        Key key(computerName, connectionId);
        if (m_subscribers.find(key) != m_subscribers.end())
            return S_OK;
        std::unique_ptr<IMessageTransport> transport = m_factory ? m_factory() : nullptr;
        if (!transport)
            return E_OUTOFMEMORY;
        if (transport->Connect(computerName, connectionId) != ERROR_SUCCESS)
            return E_FAIL;
        m_subscribers.emplace(std::move(key), std::move(transport));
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
        const auto found = m_subscribers.find(Key(computerName, connectionId));
        if (found == m_subscribers.end())
            return E_FAIL;
        found->second->Disconnect();
        m_subscribers.erase(found);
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
    // Send failures are the subscriber's problem; every other subscriber still gets the message.
    for (auto& [key, transport] : m_subscribers)
        transport->SendMessage(payload);
}

void CSubscriberList::Clear() noexcept
{
    for (auto& [key, transport] : m_subscribers)
        transport->Disconnect();
    m_subscribers.clear();
}

} // namespace qs
