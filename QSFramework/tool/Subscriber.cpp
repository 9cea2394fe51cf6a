#include "QSFramework/tool/Subscriber.h"

namespace qs
{

CSubscriber::CSubscriber(std::unique_ptr<IMessageTransport> transport) noexcept : m_transport(std::move(transport)) {}

CSubscriber::~CSubscriber() { Disconnect(); }

DWORD CSubscriber::Send(const ByteBuffer& payload) noexcept
{
    auto lock = m_sendLock.Lock();
    if (!m_connected)
        return ERROR_INVALID_HANDLE;
    return m_transport->SendMessage(payload);
}

void CSubscriber::Disconnect() noexcept
{
    auto lock = m_sendLock.Lock();
    if (!m_connected)
        return;
    m_transport->Disconnect();
    m_connected = false;
}

} // namespace qs
