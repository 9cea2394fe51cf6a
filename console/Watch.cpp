#include "console/Watch.h"

#include "QSFramework/ipc/qs_ipc.h"
#include "console/core/NotificationFormat.h"
#include "console/core/Report.h"
#include "console/core/RunReceiver.h"

namespace qsctl
{
namespace
{

// Senders on other computers do not signal the message-arrived event, so the mailslot is also
// looked at once a second.
constexpr DWORD kPollMs = 1000;

// Prints each message; follows no run of its own, so only the count or stop ends it.
class WatchPrinter final : public IRunFollower
{
public:
    WatchPrinter(CommandContext& context, const WatchOptions& options) : m_context(context), m_options(options) {}

    HRESULT OnMessage(const ReceivedMessage& message) override
    {
        const std::wstring line =
            qs::FormatDecoded(message.status, message.notification, message.payload.size(), m_options.json);
        if (!m_context.out.WriteLine(line))
            return HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
        ++m_printed;
        return S_OK;
    }
    bool Done() const override { return m_options.count && m_printed >= *m_options.count; }
    // Stopped: what has arrived already is printed, then the watch ends.
    HRESULT OnStop(bool& end) override
    {
        end = true;
        return S_OK;
    }
    HRESULT RunIsOver(bool& over) override
    {
        over = false;
        return S_OK;
    }

private:
    CommandContext& m_context;
    const WatchOptions& m_options;
    std::size_t m_printed = 0;
};

} // namespace

int WatchMailslot(CommandContext& context, const WatchOptions& options, HANDLE stop)
{
    RunReceiver receiver;
    if (const HRESULT hr = receiver.Listen(options.mailslotName, options.allowDuplicates); FAILED(hr))
        return ReportFailure(context, receiver.FailedOperation(), hr);
    context.err.WriteLine(L"qsctl watch: listening on " + qs::LocalMailslotPath(options.mailslotName) +
                          L"; Ctrl+C stops");
    WatchPrinter printer(context, options);
    if (const HRESULT hr = receiver.Follow(printer, stop, kPollMs); FAILED(hr))
    {
        // A line that could not be written is the output's failure, reported with it.
        if (receiver.FailedOperation().empty())
            return kExitFailure;
        return ReportFailure(context, receiver.FailedOperation(), hr);
    }
    return kExitSuccess;
}

} // namespace qsctl
