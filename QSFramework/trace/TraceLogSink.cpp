#include "QSFramework/trace/TraceLogSink.h"

namespace qs
{

static_assert(kTransportTraceLevel == kTraceLevelDetail);

bool CTraceLogSink::Enabled(std::uint32_t level) noexcept
{
    CQSTrace* log = Log();
    return log && log->Enabled(level);
}

void CTraceLogSink::Step(std::uint32_t level, const wchar_t* function, int line, std::wstring_view text) noexcept
{
    CQSTrace* log = Log();
    if (log && log->Enabled(level))
        log->WriteLine(L"", kTransportSourceFile, function, line, text);
}

void CTraceLogSink::EntryExit(const wchar_t* function, int line, bool enter) noexcept
{
    CQSTrace* log = Log();
    if (!log)
        return;
    if (enter)
        log->Enter(kTransportSourceFile, function, line);
    else
        log->Leave(kTransportSourceFile, function, line);
}

// In the module, transports write to the process trace log.
ITransportTrace& ProcessTransportTrace() noexcept
{
    static CTraceLogSink sink;
    return sink;
}

} // namespace qs
