#include "QSFramework/ipc/qs_ipc.h"

#include <cstdarg>
#include <new>
#include <utility>

#include "QSFramework/ipc/MailslotAddress.h"
#include "QSFramework/ipc/MessageFrame.h"

namespace qs
{
namespace
{

constexpr DWORD kReadTimeoutMs = 1 * 1000;

const wchar_t* TrueFalse(bool value) noexcept { return value ? L"TRUE" : L"FALSE"; }

} // namespace

std::wstring LocalMailslotPath(std::wstring_view name)
{
    std::wstring path = L"\\\\.\\mailslot\\";
    path.append(name);
    return path;
}

std::wstring RemoteMailslotPath(std::wstring_view computerName, std::wstring_view name)
{
    std::wstring path = L"\\\\";
    path.append(computerName).append(L"\\mailslot\\").append(name);
    return path;
}

std::wstring MessageArrivedEventName(std::wstring_view name)
{
    std::wstring eventName = L"Global\\";
    eventName.append(name);
    return eventName;
}

bool IsLocalComputer(std::wstring_view computerName) noexcept
{
    if (computerName.empty())
        return true;
    wchar_t local[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = ARRAYSIZE(local);
    if (!::GetComputerNameW(local, &length))
        return false;
    return ::CompareStringOrdinal(computerName.data(), static_cast<int>(computerName.size()), local,
                                  static_cast<int>(length), TRUE) == CSTR_EQUAL;
}

bool MayBeMailslot(HANDLE file) noexcept
{
    const DWORD type = ::GetFileType(file);
    return type != FILE_TYPE_DISK && type != FILE_TYPE_CHAR;
}

CMailSlotTransport::CMailSlotTransport() noexcept : CMailSlotTransport(DroppedTransportTrace()) {}

CMailSlotTransport::CMailSlotTransport(ITransportTrace& trace) noexcept : m_Trace(trace) {}

CMailSlotTransport::~CMailSlotTransport()
{
    static constexpr const wchar_t* kFunction = L"CMailSlotTransport::~CMailSlotTransport";
    TransportTraceScope scope(m_Trace, kFunction, __LINE__);
    Step(kFunction, __LINE__, L"Call StopListening()");
    StopListening();
    Step(kFunction, __LINE__, L"Call Disconnect()");
    Disconnect();
}

void CMailSlotTransport::Step(const wchar_t* function, int line, const wchar_t* format, ...) noexcept
{
    if (!m_Trace.Enabled(kTransportTraceLevel))
        return;
    va_list args;
    va_start(args, format);
    const std::wstring text = FormatTraceTextV(format, args);
    va_end(args);
    m_Trace.Step(kTransportTraceLevel, function, line, text);
}

DWORD CMailSlotTransport::StepLastError(const wchar_t* function, int line, const wchar_t* format) noexcept
{
    const DWORD error = ::GetLastError();
    Step(function, line, format, error);
    return error;
}

DWORD CMailSlotTransport::NextMessageSize(const wchar_t* function, int line, DWORD& size) noexcept
{
    size = 0;
    if (!::GetMailslotInfo(m_Mailslot.Get(), nullptr, &size, nullptr, nullptr))
        return StepLastError(function, line,
                             L"Return code from GetMailslotInfo(m_Mailslot, NULL, &size, NULL, NULL) == false.  "
                             L"Microsoft Error Code=%u");
    return ERROR_SUCCESS;
}

DWORD CMailSlotTransport::StartListening(std::wstring_view name, bool remote) noexcept
{
    static constexpr const wchar_t* kFunction = L"CMailSlotTransport::StartListening";
    TransportTraceScope scope(m_Trace, kFunction, __LINE__);
    try
    {
        m_Remote = remote;
        const std::wstring mailslot_name = LocalMailslotPath(name);
        Step(kFunction, __LINE__, L"Call CreateMailslot(mailslot_name.c_str(), 0, 1 * 1000, NULL)");
        m_Mailslot.Reset(::CreateMailslotW(mailslot_name.c_str(), 0, kReadTimeoutMs, nullptr));
        if (!m_Mailslot)
            return StepLastError(kFunction, __LINE__,
                                 L"Return code from CreateMailslot(mailslot_name.c_str(), 0, 1 * 1000, NULL) == "
                                 L"INVALID_HANDLE_VALUE.  Microsoft Error Code=%u");
        return OpenMessageArrivedEvent(kFunction, name);
    }
    catch (const std::bad_alloc&)
    {
        return ERROR_OUTOFMEMORY;
    }
}

DWORD CMailSlotTransport::Connect(std::wstring_view computerName, std::wstring_view name) noexcept
{
    static constexpr const wchar_t* kFunction = L"CMailSlotTransport::Connect";
    TransportTraceScope scope(m_Trace, kFunction, __LINE__);
    try
    {
        // A name that would lead the path out of the mailslot namespace is not even built.
        if (!IsSafeMailslotAddress(computerName, name))
            return ERROR_INVALID_NAME;
        std::wstring mailslot_name;
        if (IsLocalComputer(computerName))
        {
            m_Remote = false;
            mailslot_name = LocalMailslotPath(name);
            // "connecton" (here and below) is the system's exact trace text: keep it as it is.
            Step(kFunction, __LINE__, L"Mailslot name for local connecton == %ls", mailslot_name.c_str());
        }
        else
        {
            m_Remote = true;
            mailslot_name = RemoteMailslotPath(computerName, name);
            Step(kFunction, __LINE__, L"Mailslot name for remote connecton == %ls", mailslot_name.c_str());
        }
        // "." reaches this computer's device namespace although the connection counts as remote.
        const bool localDevice = !m_Remote || computerName == L".";
        if (const DWORD error = OpenMailslotForWriting(mailslot_name, localDevice))
            return error;
        if (const DWORD error = OpenMessageArrivedEvent(kFunction, name))
            return error;
        m_hWriteDone.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!m_hWriteDone)
            return ::GetLastError();
        m_SendStalled = false;
        return ERROR_SUCCESS;
    }
    catch (const std::bad_alloc&)
    {
        return ERROR_OUTOFMEMORY;
    }
}

DWORD CMailSlotTransport::OpenMailslotForWriting(const std::wstring& path, bool localDevice) noexcept
{
    static constexpr const wchar_t* kFunction = L"CMailSlotTransport::Connect";
    // Any number of senders write to one mailslot; a platform that checks the sharing of
    // mailslot opens (Wine does) needs every sender to share writing too. Writes are overlapped
    // so that a full mailslot can be given up on.
    m_Mailslot.Reset(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr));
    if (!m_Mailslot)
        return StepLastError(kFunction, __LINE__,
                             L"Call to CreateFile(mailslot_name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | "
                             L"FILE_SHARE_WRITE, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0) failed.  Microsoft "
                             L"Error Code=%u");
    // Whatever the name rules missed: a mailslot here is never a disk file, a volume or a
    // character device. (A mailslot on another computer travels through the network redirector,
    // which the platform may report like a network file, so only the names guard those.)
    if (localDevice && !MayBeMailslot(m_Mailslot.Get()))
    {
        m_Mailslot.Reset();
        return ERROR_INVALID_NAME;
    }
    return ERROR_SUCCESS;
}

DWORD CMailSlotTransport::OpenMessageArrivedEvent(const wchar_t* function, std::wstring_view name)
{
    m_MessageArrivedEventName = MessageArrivedEventName(name);
    Step(function, __LINE__, L"m_MessageArrivedEventName == %ls", m_MessageArrivedEventName.c_str());
    // Auto-reset and not signalled; an event of that name that exists already is opened.
    m_hMessageArrivedEvent.Reset(::CreateEventW(nullptr, FALSE, FALSE, m_MessageArrivedEventName.c_str()));
    if (!m_hMessageArrivedEvent)
        return StepLastError(function, __LINE__,
                             L"Call to CreateEvent(NULL, FALSE, FALSE, (LPCWSTR)m_MessageArrivedEventName.c_str()) "
                             L"failed.  Microsoft Error Code = %u");
    return ERROR_SUCCESS;
}

DWORD CMailSlotTransport::SendMessage(const ByteBuffer& message) noexcept
{
    static constexpr const wchar_t* kFunction = L"CMailSlotTransport::SendMessageW";
    TransportTraceScope scope(m_Trace, kFunction, __LINE__);
    try
    {
        const ByteBuffer buffer = FrameMessage(m_MessageNumber, message);
        if (buffer.size() > kRemoteMessageLimit && m_Remote)
        {
            Step(kFunction, __LINE__, L"*** ERROR *** Message to send exceeds supported maximum length: size == %u",
                 static_cast<unsigned>(buffer.size()));
        }
        DWORD count = 0;
        if (const DWORD error = WriteFrame(buffer, count))
        {
            Step(kFunction, __LINE__,
                 L"Return code from WriteFile(m_Mailslot, buffer.get(), (DWORD)buffer.size(), &count, NULL) == "
                 L"false.  Microsoft Error Code=%u",
                 error);
            Step(kFunction, __LINE__, L"(DWORD)buffer.size() = %u; count=%u", static_cast<unsigned>(buffer.size()),
                 static_cast<unsigned>(count));
            return error;
        }
        Step(kFunction, __LINE__, L"Increment the message number");
        ++m_MessageNumber;
        if (!m_Remote)
        {
            const BOOL signalled = ::SetEvent(m_hMessageArrivedEvent.Get());
            Step(kFunction, __LINE__, L"Return code from SetEvent(m_hMessageArrivedEvent) == %ls",
                 TrueFalse(signalled));
        }
        return ERROR_SUCCESS;
    }
    catch (const std::bad_alloc&)
    {
        return ERROR_OUTOFMEMORY;
    }
}

DWORD CMailSlotTransport::WriteFrame(const ByteBuffer& frame, DWORD& count) noexcept
{
    count = 0;
    OVERLAPPED overlapped = {};
    overlapped.hEvent = m_hWriteDone.Get();
    if (::WriteFile(m_Mailslot.Get(), frame.data(), static_cast<DWORD>(frame.size()), &count, &overlapped))
    {
        m_SendStalled = false;
        return ERROR_SUCCESS;
    }
    if (::GetLastError() != ERROR_IO_PENDING)
        return ::GetLastError();
    // The mailslot is full. Once the wait is over the write is cancelled; it may still have gone
    // through in the meantime, which the result then says.
    const DWORD bound = m_SendStalled ? 0 : kSendTimeoutMs;
    if (::WaitForSingleObject(overlapped.hEvent, bound) != WAIT_OBJECT_0)
        ::CancelIoEx(m_Mailslot.Get(), &overlapped);
    if (::GetOverlappedResult(m_Mailslot.Get(), &overlapped, &count, TRUE))
    {
        m_SendStalled = false;
        return ERROR_SUCCESS;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_OPERATION_ABORTED)
        return error;
    m_SendStalled = true;
    return ERROR_TIMEOUT;
}

DWORD CMailSlotTransport::HasMessage(bool& exists) noexcept
{
    static constexpr const wchar_t* kFunction = L"CMailSlotTransport::HasMessage";
    TransportTraceScope scope(m_Trace, kFunction, __LINE__);
    DWORD size = 0;
    if (const DWORD error = NextMessageSize(kFunction, __LINE__, size))
        return error;
    exists = size != MAILSLOT_NO_MESSAGE;
    Step(kFunction, __LINE__, L"Message exists == %ls", TrueFalse(exists));
    return ERROR_SUCCESS;
}

DWORD CMailSlotTransport::GetMessage(ByteBuffer& message, bool& nothingDelivered) noexcept
{
    static constexpr const wchar_t* kFunction = L"CMailSlotTransport::GetMessageW";
    TransportTraceScope scope(m_Trace, kFunction, __LINE__);
    nothingDelivered = false;
    message.clear();
    DWORD size = 0;
    if (const DWORD error = NextMessageSize(kFunction, __LINE__, size))
        return error;
    if (size == MAILSLOT_NO_MESSAGE)
    {
        Step(kFunction, __LINE__, L"No message retrieved (size == MAILSLOT_NO_MESSAGE)");
        nothingDelivered = true;
        return ERROR_SUCCESS;
    }
    Step(kFunction, __LINE__, L"Message size returned from GetMailslotInfo == %d", static_cast<int>(size));
    try
    {
        ByteBuffer frame(size);
        DWORD read = 0;
        if (!::ReadFile(m_Mailslot.Get(), frame.data(), size, &read, nullptr))
            return ::GetLastError();
        frame.resize(read);

        std::uint32_t number = 0;
        const std::optional<std::uint32_t> lastAccepted =
            m_MessageAccepted ? std::optional<std::uint32_t>(m_MessageNumber) : std::nullopt;
        switch (AcceptFrame(frame, lastAccepted, m_AllowDuplicates, number, message))
        {
        case FrameVerdict::TooShort:
            // The unmatched ")" is part of the system's exact trace text: keep it as it is.
            Step(kFunction, __LINE__, L"Illegal message size: size (%u) < sizeof(the_message_number) %u)",
                 static_cast<unsigned>(frame.size()), static_cast<unsigned>(kMessageNumberSize));
            nothingDelivered = true;
            return ERROR_SUCCESS;
        case FrameVerdict::Duplicate:
            // "(&u)" is the system's exact trace text, not a format slot: keep it as it is.
            Step(kFunction, __LINE__,
                 L"Duplicated message: the_message_number (%u) == m_MessageNumber (&u) && "
                 L"!m_AllowDuplicates",
                 number);
            nothingDelivered = true;
            return ERROR_SUCCESS;
        case FrameVerdict::Accepted:
            break;
        }
        m_MessageNumber = number;
        m_MessageAccepted = true;
        return ERROR_SUCCESS;
    }
    catch (const std::bad_alloc&)
    {
        Step(kFunction, __LINE__, L"*** ERROR *** Unable to allocate memory for message");
        return ERROR_OUTOFMEMORY;
    }
}

DWORD CMailSlotTransport::StopListening() noexcept
{
    TransportTraceScope scope(m_Trace, L"CMailSlotTransport::StopListening", __LINE__);
    m_Mailslot.Reset();
    m_hMessageArrivedEvent.Reset();
    return ERROR_SUCCESS;
}

DWORD CMailSlotTransport::Disconnect() noexcept
{
    TransportTraceScope scope(m_Trace, L"CMailSlotTransport::Disconnect", __LINE__);
    m_Mailslot.Reset();
    m_hMessageArrivedEvent.Reset();
    m_hWriteDone.Reset();
    return ERROR_SUCCESS;
}

HANDLE CMailSlotTransport::GetMessageArrivedHandle() noexcept
{
    static constexpr const wchar_t* kFunction = L"CMailSlotTransport::GetMessageArrivedHandle";
    TransportTraceScope scope(m_Trace, kFunction, __LINE__);
    const HANDLE event = m_hMessageArrivedEvent.Get();
    const auto value = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(event));
    Step(kFunction, __LINE__, L"Value of m_hMessageArrivedEvent == 0x%8.8X (%lu)", static_cast<unsigned>(value), value);
    return event;
}

bool CMailSlotTransport::IsRemote() noexcept
{
    TransportTraceScope scope(m_Trace, L"CMailSlotTransport::IsRemote", __LINE__);
    return m_Remote;
}

} // namespace qs
