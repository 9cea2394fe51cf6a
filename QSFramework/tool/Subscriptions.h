#pragma once
// The subscribers of one tool object: processes that named a mailslot to receive the progress of
// its runs. The owner guards the list with its object lock; the list itself takes no lock.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "QSFramework/ipc/qs_ipc.h"

namespace qs
{

class CSubscriberList
{
public:
    using TransportFactory = std::function<std::unique_ptr<IMessageTransport>()>;

    // Transports are CMailSlotTransport unless a test hands in its own factory.
    CSubscriberList();
    explicit CSubscriberList(TransportFactory factory);
    CSubscriberList(const CSubscriberList&) = delete;
    CSubscriberList& operator=(const CSubscriberList&) = delete;
    ~CSubscriberList();

    // S_OK when subscribed (also when already subscribed); E_FAIL when the mailslot cannot be
    // opened; E_OUTOFMEMORY when no transport could be made.
    HRESULT Subscribe(std::wstring_view computerName, std::wstring_view connectionId) noexcept;
    // S_OK when removed; E_FAIL for an unknown key.
    HRESULT UnSubscribe(std::wstring_view computerName, std::wstring_view connectionId) noexcept;

    // Broadcasts, in key order; a subscriber that cannot be reached does not keep the others
    // from receiving.
    void SendStatus(std::uint32_t code, std::uint32_t value) noexcept;
    void SendText(std::uint32_t code, std::uint32_t value, std::wstring_view text) noexcept;
    void SendTextWithPercentage(std::uint32_t code, std::wstring_view text, double percentage) noexcept;
    void SendPayload(const ByteBuffer& payload) noexcept;

    // Disconnects and deletes every transport.
    void Clear() noexcept;
    size_t Count() const noexcept { return m_subscribers.size(); }

private:
    // Computer name first, then connection id, both compared code unit by code unit.
    using Key = std::pair<std::wstring, std::wstring>;

    TransportFactory m_factory;
    std::map<Key, std::unique_ptr<IMessageTransport>> m_subscribers;
};

} // namespace qs
