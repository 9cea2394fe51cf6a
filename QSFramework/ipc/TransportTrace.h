#pragma once
// Where the mailslot transport writes its diagnostic lines. The transport talks to this small
// interface only, so its lines can be watched without a trace file, and the process trace log
// stays the one place that decides what is written.
#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

namespace qs
{

// Level of the transport's step lines: the detailed call trace.
constexpr std::uint32_t kTransportTraceLevel = 1000000;
// Source file name the transport's lines carry.
constexpr const wchar_t* kTransportSourceFile = L"qs_ipc";

class ITransportTrace
{
public:
    virtual ~ITransportTrace() = default;
    // Whether step lines of this level are written at all, so their texts need not be made.
    virtual bool Enabled(std::uint32_t) noexcept { return true; }
    // One step line of a transport method (function: its qualified name).
    virtual void Step(std::uint32_t level, const wchar_t* function, int line, std::wstring_view text) noexcept = 0;
    // The "*** ENTER ***" or "*** LEAVE ***" line of a transport method.
    virtual void EntryExit(const wchar_t* function, int line, bool enter) noexcept = 0;
};

// A sink that writes nothing: where a transport made without a sink of its own writes. Clients
// keep no trace log; the module hands its transports the process trace log.
ITransportTrace& DroppedTransportTrace() noexcept;

// printf-style formatting of one trace text ("%ls" for wide strings); empty when formatting fails.
std::wstring FormatTraceText(const wchar_t* format, ...) noexcept;
std::wstring FormatTraceTextV(const wchar_t* format, va_list args) noexcept;

// Writes "*** ENTER ***" when made and "*** LEAVE ***" when it goes out of scope.
class TransportTraceScope
{
public:
    TransportTraceScope(ITransportTrace& trace, const wchar_t* function, int line) noexcept
        : m_trace(trace), m_function(function), m_line(line)
    {
        m_trace.EntryExit(m_function, m_line, true);
    }
    TransportTraceScope(const TransportTraceScope&) = delete;
    TransportTraceScope& operator=(const TransportTraceScope&) = delete;
    ~TransportTraceScope() { m_trace.EntryExit(m_function, m_line, false); }

private:
    ITransportTrace& m_trace;
    const wchar_t* m_function;
    int m_line;
};

} // namespace qs
