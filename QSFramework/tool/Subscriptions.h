#pragma once
// The subscribers of one tool object: processes that named a mailslot to receive the progress of
// its runs. The list guards itself with a lock of its own that it holds only to change the list
// or to take a copy of it: a broadcast sends from that copy with no lock held, so a subscriber
// that stops reading holds up neither the object's callers nor a change of subscribers.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QSFramework/com/Handles.h"
#include "QSFramework/ipc/qs_ipc.h"
#include "QSFramework/tool/Subscriber.h"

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

    // S_OK when subscribed (also when already subscribed); E_INVALIDARG for a computer name or
    // connection id that does not name a mailslot; E_FAIL when the mailslot cannot be opened;
    // E_OUTOFMEMORY when no transport could be made.
    HRESULT Subscribe(std::wstring_view computerName, std::wstring_view connectionId) noexcept;
    // S_OK when removed; E_FAIL for an unknown key. A broadcast in progress may still deliver its
    // message; the transport is disconnected when that broadcast lets it go.
    HRESULT UnSubscribe(std::wstring_view computerName, std::wstring_view connectionId) noexcept;

    // Broadcasts, in key order, to the subscribers of the moment; a subscriber that cannot be
    // reached does not keep the others from receiving.
    void SendStatus(std::uint32_t code, std::uint32_t value) noexcept;
    void SendText(std::uint32_t code, std::uint32_t value, std::wstring_view text) noexcept;
    void SendTextWithPercentage(std::uint32_t code, std::wstring_view text, double percentage) noexcept;
    void SendPayload(const ByteBuffer& payload) noexcept;

    // Disconnects and deletes every transport.
    void Clear() noexcept;
    size_t Count() const noexcept;

private:
    // Computer name first, then connection id, both compared code unit by code unit.
    using Key = std::pair<std::wstring, std::wstring>;
    // The subscribers in key order, as one broadcast sends to them.
    using Snapshot = std::shared_ptr<const std::vector<std::shared_ptr<CSubscriber>>>;

    // Rebuilds the copy that broadcasts take after the list has changed; may throw std::bad_alloc.
    void PublishLocked();
    Snapshot CurrentSnapshot() const noexcept;

    TransportFactory m_factory;
    mutable CriticalSection m_lock;
    std::map<Key, std::shared_ptr<CSubscriber>> m_subscribers;
    Snapshot m_snapshot;
};

} // namespace qs
