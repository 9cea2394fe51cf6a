#include "console/Watch.h"

#include "QSFramework/com/HResult.h"
#include "console/core/NotificationFormat.h"
#include "QSFramework/ipc/qs_ipc.h"
#include "console/core/Report.h"

namespace qsctl
{
namespace
{

// Senders on other computers do not signal the message-arrived event, so the mailslot is also
// looked at once a second.
constexpr DWORD kPollMs = 1000;

class MailslotWatch
{
public:
    MailslotWatch(CommandContext& context, const WatchOptions& options) : m_context(context), m_options(options)
    {
        m_receiver.SetAllowDuplicates(options.allowDuplicates);
    }

    int Run(HANDLE stop)
    {
        if (const DWORD error = m_receiver.StartListening(m_options.mailslotName, false); error != ERROR_SUCCESS)
            return ReportFailure(m_context, L"CMailSlotTransport::StartListening", qs::HResultFromWin32(error));
        m_context.err.WriteLine(L"qsctl watch: listening on " + qs::LocalMailslotPath(m_options.mailslotName) +
                                L"; Ctrl+C stops");
        const HANDLE waits[] = {stop, m_receiver.GetMessageArrivedHandle()};
        for (;;)
        {
            if (const std::optional<int> exitCode = PrintWaiting())
                return *exitCode;
            const DWORD wait = ::WaitForMultipleObjects(2, waits, FALSE, kPollMs);
            // Stopped: what has arrived already is still printed.
            if (wait == WAIT_OBJECT_0)
                return PrintWaiting().value_or(kExitSuccess);
            if (wait == WAIT_FAILED)
                return ReportFailure(m_context, L"WaitForMultipleObjects", qs::HResultFromLastError());
        }
    }

private:
    bool Done() const { return m_options.count && m_printed >= *m_options.count; }

    // Prints every message waiting; an exit code when the watch is over.
    std::optional<int> PrintWaiting()
    {
        while (!Done())
        {
            bool exists = false;
            if (const DWORD error = m_receiver.HasMessage(exists); error != ERROR_SUCCESS)
                return ReportFailure(m_context, L"CMailSlotTransport::HasMessage", qs::HResultFromWin32(error));
            if (!exists)
                return std::nullopt;
            qs::ByteBuffer payload;
            bool nothingDelivered = false;
            if (const DWORD error = m_receiver.GetMessage(payload, nothingDelivered); error != ERROR_SUCCESS)
                return ReportFailure(m_context, L"CMailSlotTransport::GetMessage", qs::HResultFromWin32(error));
            // A repeated or illegal message is dropped by the transport.
            if (nothingDelivered)
                continue;
            if (!m_context.out.WriteLine(qs::FormatPayload(payload, m_options.json)))
                return kExitFailure;
            ++m_printed;
        }
        return kExitSuccess;
    }

    CommandContext& m_context;
    const WatchOptions& m_options;
    qs::CMailSlotTransport m_receiver;
    std::size_t m_printed = 0;
};

} // namespace

int WatchMailslot(CommandContext& context, const WatchOptions& options, HANDLE stop)
{
    MailslotWatch watch(context, options);
    return watch.Run(stop);
}

} // namespace qsctl
