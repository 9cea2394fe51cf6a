#pragma once
// The mailslot transport's lines written to a trace log: step lines when their level passes the
// log's level filter, entry and exit lines when the log writes those, all under the source file
// name "qs_ipc" and the transport method's qualified name.
#include "QSFramework/ipc/TransportTrace.h"
#include "QSFramework/trace/QSTrace.h"

namespace qs
{

class CTraceLogSink final : public ITransportTrace
{
public:
    // The process trace log, looked up for every line (there is none once the module unloads).
    CTraceLogSink() noexcept = default;
    explicit CTraceLogSink(CQSTrace& trace) noexcept : m_trace(&trace) {}

    bool Enabled(std::uint32_t level) noexcept override;
    void Step(std::uint32_t level, const wchar_t* function, int line, std::wstring_view text) noexcept override;
    void EntryExit(const wchar_t* function, int line, bool enter) noexcept override;

private:
    CQSTrace* Log() const noexcept { return m_trace ? m_trace : ProcessTrace(); }

    CQSTrace* m_trace = nullptr;
};

// The process trace log as a transport sink: where the module's transports write.
ITransportTrace& ProcessTransportTrace() noexcept;

} // namespace qs
