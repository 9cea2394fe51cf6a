#pragma once
// The message transport between this module and its subscribers: a Windows mailslot that a
// receiver creates under a name and senders on this or another computer write to. Each message
// carries the sender's message number in front of its payload; local senders also signal the
// event "Global\" + name after each write so a receiver can wait instead of polling.
//
// A sender never waits long for a receiver that has stopped reading: a message its full
// mailslot cannot take within kSendTimeoutMs is not written and the send fails with
// ERROR_TIMEOUT; the sender's next messages are then tried without waiting until one goes
// through again.
//
// The transport's operations return Win32 error codes, 0 for success; nothing throws.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "QSFramework/com/Handles.h"
#include "QSFramework/ipc/ByteBuffer.h"
#include "QSFramework/ipc/TransportTrace.h"

namespace qs
{

// The carrier of messages to and from one peer. (windows.h makes GetMessage and SendMessage
// GetMessageW and SendMessageW, for this interface as for every caller of it.)
class IMessageTransport
{
public:
    virtual ~IMessageTransport() = default;
    virtual DWORD HasMessage(bool& exists) noexcept = 0;
    // message: the payload of the next message; nothingDelivered: the mailslot held no message,
    // or the one read was dropped.
    virtual DWORD GetMessage(ByteBuffer& message, bool& nothingDelivered) noexcept = 0;
    virtual DWORD SendMessage(const ByteBuffer& message) noexcept = 0;
    virtual DWORD StartListening(std::wstring_view name, bool remote) noexcept = 0;
    virtual DWORD StopListening() noexcept = 0;
    virtual DWORD Connect(std::wstring_view computerName, std::wstring_view name) noexcept = 0;
    virtual DWORD Disconnect() noexcept = 0;
    virtual HANDLE GetMessageArrivedHandle() noexcept = 0;
    virtual bool IsRemote() noexcept = 0;
};

// How long a sender waits for a full mailslot to take a message.
constexpr DWORD kSendTimeoutMs = 500;

// "\\.\mailslot\" + name
std::wstring LocalMailslotPath(std::wstring_view name);
// "\\" + computer name + "\mailslot\" + name
std::wstring RemoteMailslotPath(std::wstring_view computerName, std::wstring_view name);
// "Global\" + name
std::wstring MessageArrivedEventName(std::wstring_view name);
// An empty name, or the local computer name in any letter case.
bool IsLocalComputer(std::wstring_view computerName) noexcept;
// False for a handle the platform reports as a disk file, a volume or a character device: what
// a sender must never write its messages to. (A mailslot is reported as neither; Wine builds
// mailslots on pipes and reports them as pipes.)
bool MayBeMailslot(HANDLE file) noexcept;

class CMailSlotTransport final : public IMessageTransport
{
public:
    // Writes no trace lines.
    CMailSlotTransport() noexcept;
    // Writes its trace lines to trace.
    explicit CMailSlotTransport(ITransportTrace& trace) noexcept;
    CMailSlotTransport(const CMailSlotTransport&) = delete;
    CMailSlotTransport& operator=(const CMailSlotTransport&) = delete;
    ~CMailSlotTransport() override;

    DWORD HasMessage(bool& exists) noexcept override;
    DWORD GetMessage(ByteBuffer& message, bool& nothingDelivered) noexcept override;
    DWORD SendMessage(const ByteBuffer& message) noexcept override;
    DWORD StartListening(std::wstring_view name, bool remote) noexcept override;
    DWORD StopListening() noexcept override;
    DWORD Connect(std::wstring_view computerName, std::wstring_view name) noexcept override;
    DWORD Disconnect() noexcept override;
    HANDLE GetMessageArrivedHandle() noexcept override;
    bool IsRemote() noexcept override;

    // A receiver that accepts a message repeating the number of the last accepted one.
    void SetAllowDuplicates(bool allow) noexcept { m_AllowDuplicates = allow; }

private:
    DWORD OpenMessageArrivedEvent(const wchar_t* function, std::wstring_view name);
    // One step line, formatted printf-style only when the sink writes it.
    void Step(const wchar_t* function, int line, const wchar_t* format, ...) noexcept;
    // Traces the failure of the Win32 call just made (format takes its error code as %u) and
    // returns that error code.
    DWORD StepLastError(const wchar_t* function, int line, const wchar_t* format) noexcept;
    // Size of the next message in the mailslot, or MAILSLOT_NO_MESSAGE; a Win32 error code.
    DWORD NextMessageSize(const wchar_t* function, int line, DWORD& size) noexcept;
    // Sender: the mailslot the path names, opened for overlapped writes; ERROR_INVALID_NAME when
    // what this computer opened is not a mailslot.
    DWORD OpenMailslotForWriting(const std::wstring& path, bool localDevice) noexcept;
    // Sender: one write of the whole frame, waited for as the class comment says.
    DWORD WriteFrame(const ByteBuffer& frame, DWORD& count) noexcept;

    // The mailslot (receiver) or the opened mailslot file (sender).
    UniqueFile m_Mailslot;
    // Sender: number of the next message. Receiver: number of the last accepted message.
    std::uint32_t m_MessageNumber = 0;
    // The peer is (sender) or may be (receiver) on another computer.
    bool m_Remote = false;
    bool m_AllowDuplicates = false;
    std::wstring m_MessageArrivedEventName;
    // Auto-reset; local senders signal it after each write.
    UniqueHandle m_hMessageArrivedEvent;
    // Receiver: whether m_MessageNumber holds an accepted message's number yet.
    bool m_MessageAccepted = false;
    // Sender: signalled when an overlapped write completes.
    UniqueHandle m_hWriteDone;
    // Sender: the last write was cancelled after waiting; the next ones are not waited for.
    bool m_SendStalled = false;
    ITransportTrace& m_Trace;
};

} // namespace qs
