#pragma once
// One subscriber of a tool object: the transport connected to its mailslot. The subscriber list
// and the broadcasts in progress share it; sends to it go one at a time, and its transport is
// disconnected when the last of them lets it go.
#include <windows.h>

#include <memory>

#include "QSFramework/com/Handles.h"
#include "QSFramework/ipc/qs_ipc.h"

namespace qs
{

class CSubscriber
{
public:
    // transport: connected.
    explicit CSubscriber(std::unique_ptr<IMessageTransport> transport) noexcept;
    CSubscriber(const CSubscriber&) = delete;
    CSubscriber& operator=(const CSubscriber&) = delete;
    // Disconnects the transport unless that was done already, and deletes it.
    ~CSubscriber();

    // Sends one message; the transport's error code. A disconnected subscriber gets nothing.
    DWORD Send(const ByteBuffer& payload) noexcept;
    // Disconnects the transport once; waits for a send in progress, which its transport bounds.
    void Disconnect() noexcept;

private:
    CriticalSection m_sendLock;
    std::unique_ptr<IMessageTransport> m_transport;
    bool m_connected = true;
};

} // namespace qs
