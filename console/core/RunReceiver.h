#pragma once
// Following a run as its subscriber does: a mailslot of this process, put on a tool's or report
// job's subscriber list, read as messages arrive, each message decoded and handed to a follower
// until the follower is done, stop is signalled or the run is over; then the mailslot comes off
// the list again. qsctl's commands and the benchmarks all listen this way.
#include <windows.h>

#include <string>
#include <string_view>

#include "QSFramework/ipc/ByteBuffer.h"
#include "QSFramework/ipc/qs_ipc.h"
#include "console/core/NotificationDecoder.h"

namespace qsctl
{

// One message as it arrived: its payload and what decoding it gave.
struct ReceivedMessage
{
    const qs::ByteBuffer& payload;
    qs::DecodeStatus status;
    const qs::Notification& notification; // complete when status is Decoded
};

// A subscriber list to put the mailslot on: a tool's or report job's Subscribe and UnSubscribe,
// called with this computer (an empty computer name) and the mailslot's name.
class ISubscriptionTarget
{
public:
    virtual ~ISubscriptionTarget() = default;
    // The interface of the members, for failure reports: "IZt2FileShredder".
    virtual std::wstring_view InterfaceName() const = 0;
    virtual HRESULT Subscribe(const std::wstring& connectionId) = 0;
    virtual HRESULT Unsubscribe(const std::wstring& connectionId) = 0;
};

// The one who follows a run. A failed callback ends the follow with its HRESULT.
class IRunFollower
{
public:
    virtual ~IRunFollower() = default;
    // Each message received, in order (the transport drops a repeated or illegal one).
    virtual HRESULT OnMessage(const ReceivedMessage& message) = 0;
    // The follow is over: the run's end arrived, or as many messages as wanted. No message is read
    // once it says so.
    virtual bool Done() const = 0;
    // Stop was signalled, once. end: the follow ends now (what had arrived was handed over
    // already); otherwise it goes on, for example until a run asked to stop says it stopped.
    virtual HRESULT OnStop(bool& end) = 0;
    // Asked after a poll interval without news: whether the run is over although its end did not
    // arrive, so a lost message cannot keep the follow waiting. Messages sent before the run ended
    // are still handed over.
    virtual HRESULT RunIsOver(bool& over) = 0;
};

class RunReceiver
{
public:
    // prefix + this process's id + a number counted in this process: no other receiver has it.
    static std::wstring UniqueName(std::wstring_view prefix);

    RunReceiver() = default;
    RunReceiver(const RunReceiver&) = delete;
    RunReceiver& operator=(const RunReceiver&) = delete;
    // Unsubscribes, then closes the mailslot.
    ~RunReceiver();

    // Creates the mailslot \\.\mailslot\<name>. allowDuplicates keeps a message whose number
    // repeats the one before it, for a mailslot several senders write to.
    HRESULT Listen(std::wstring name, bool allowDuplicates = false);
    // Puts the mailslot on target's list until Unsubscribe or the end of this receiver; target
    // must outlive the subscription.
    HRESULT Subscribe(ISubscriptionTarget& target);
    // Listen on a unique name made from prefix, then Subscribe: how a client follows a tool.
    HRESULT ListenAndSubscribe(std::wstring_view prefix, ISubscriptionTarget& target);
    HRESULT Unsubscribe();

    // The mailslot exists and, when a target was given, is subscribed.
    bool Listening() const noexcept { return m_listening; }
    const std::wstring& Name() const noexcept { return m_name; }

    // Hands each message to follower until it is done, stop (may be null) ends the follow or the
    // run is over. Waits on the message-arrived event, and looks at the mailslot at least every
    // pollMs, since senders on other computers signal no event. Without a mailslot it only asks
    // RunIsOver, every pollMs.
    HRESULT Follow(IRunFollower& follower, HANDLE stop, DWORD pollMs);

    // The call of this receiver that failed, for the failure report; empty when a follower's
    // callback failed.
    const std::wstring& FailedOperation() const noexcept { return m_failedOperation; }

private:
    HRESULT Drain(IRunFollower& follower);
    HRESULT HandOver(IRunFollower& follower, const qs::ByteBuffer& payload);
    HRESULT WaitForNews(HANDLE stop, DWORD pollMs, bool& quiet, bool& stopped);
    HRESULT Fail(std::wstring_view operation, HRESULT hr);

    qs::CMailSlotTransport m_mailslot;
    std::wstring m_name;
    ISubscriptionTarget* m_target = nullptr; // subscribed to
    bool m_listening = false;
    std::wstring m_failedOperation;
};

} // namespace qsctl
