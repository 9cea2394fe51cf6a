#pragma once
// The module's diagnostic trace log. Every process that loads the module appends UTF-16 records to
// one shared file, "Vantrel_TraceLog.txt"; writers of all processes and accounts take turns
// through the machine-wide mutex "Global\QS140_LogFileMutex", and the file is rolled over when it
// passes its size cap.
//
// Code writes through the macros at the end of this file:
//     QS_TRACE(kTraceLevelDetail, L"Opened %s, error %u", name, error);
//     QS_TRACE_SCOPE(); // "*** ENTER ***" now, "*** LEAVE ***" when the scope ends
// Formats are wide printf formats; "%ls" takes a wide string.
#include <windows.h>

#include <cstdarg>
#include <string>
#include <string_view>

#include "QSFramework/com/Handles.h"
#include "QSFramework/trace/QSTraceConfig.h"
#include "QSFramework/trace/QSTraceFormat.h"

namespace qs
{

constexpr wchar_t kTraceMutexName[] = L"Global\\QS140_LogFileMutex";
// A writer waits this long for the mutex, then writes regardless.
constexpr DWORD kTraceMutexWaitMs = 2000;

// Who writes: the columns every record of this process repeats.
struct TraceIdentity
{
    std::wstring computerName; // at most 15 characters
    std::wstring userName;     // of the thread that built the trace object
    std::wstring processName;  // host executable without directory and extension

    static TraceIdentity OfCurrentThread();
};

class CQSTrace
{
public:
    // The process-wide form: settings from HKLM Software\Morvane\QSCore\14.0, read once.
    CQSTrace();
    // A trace log with settings of the caller's choosing (tests use their own folder and mutex).
    explicit CQSTrace(TraceConfig config, const wchar_t* mutexName = kTraceMutexName);
    CQSTrace(const CQSTrace&) = delete;
    CQSTrace& operator=(const CQSTrace&) = delete;
    ~CQSTrace();

    // A record of `level` passes the level filter when it is at most the configured level.
    bool Enabled(DWORD level) const noexcept { return TraceLevelEnabled(level, m_config.level); }

    // Formats and writes one record when Enabled(level); S_OK when the level is filtered out, else
    // the result of WriteLine. `sourceFile` and `function` are the compiler's __FILE__ and
    // __PRETTY_FUNCTION__ (see QS_TRACE).
    HRESULT Trace(DWORD level, const char* sourceFile, const char* function, int line, const wchar_t* format,
                  ...) noexcept;
    HRESULT TraceV(DWORD level, const char* sourceFile, const char* function, int line, const wchar_t* format,
                   va_list args) noexcept;

    // Appends one record, subject to the module filter only. S_OK when written or filtered out,
    // else the failure as an HRESULT. The wide form takes the source file and the qualified function
    // name as they are to be shown; the narrow form takes __FILE__ and __PRETTY_FUNCTION__.
    HRESULT WriteLine(std::wstring_view component, std::wstring_view sourceFile, std::wstring_view function, int line,
                      std::wstring_view text) noexcept;
    HRESULT WriteLine(std::wstring_view component, const char* sourceFile, const char* function, int line,
                      std::wstring_view text) noexcept;

    // "*** ENTER ***" and "*** LEAVE ***" records, written only when TraceEntryExit is 1.
    bool EntryExitEnabled() const noexcept { return m_config.entryExit == 1; }
    HRESULT Enter(const char* sourceFile, const char* function, int line) noexcept;
    HRESULT Leave(const char* sourceFile, const char* function, int line) noexcept;
    HRESULT Enter(std::wstring_view sourceFile, std::wstring_view function, int line) noexcept;
    HRESULT Leave(std::wstring_view sourceFile, std::wstring_view function, int line) noexcept;

    // The settings as read; TraceString and TraceVector are kept here for whoever needs them.
    const TraceConfig& Config() const noexcept { return m_config; }
    // The folder records go to: the configured one, else the default one.
    const std::wstring& Folder() const noexcept { return m_config.folder.empty() ? m_defaultFolder : m_config.folder; }
    // False when records are written without the machine-wide mutex.
    bool MutexUsable() const noexcept { return m_mutexUsable; }

private:
    void Initialize(const wchar_t* mutexName) noexcept;
    void OpenMutex(const wchar_t* mutexName) noexcept;
    HRESULT AppendRecord(std::wstring_view record) noexcept;
    DWORD OpenTraceFile(std::wstring& folder, UniqueFile& file) const noexcept;
    template <typename Name>
    HRESULT EntryExit(Name sourceFile, Name function, int line, std::wstring_view marker) noexcept
    {
        return EntryExitEnabled() ? WriteLine(L"", sourceFile, function, line, marker) : S_OK;
    }

    CriticalSection m_lock{10};
    TraceConfig m_config;
    std::wstring m_moduleListUpper;
    TraceIdentity m_identity;
    std::wstring m_processNameUpper;
    std::wstring m_defaultFolder;
    UniqueLocal m_fileSecurity;
    bool m_mutexUsable = false;
    UniqueHandle m_mutex;
};

// The process-wide trace log, built on first use; null once the module is being unloaded.
CQSTrace* ProcessTrace() noexcept;

// The process-wide log's Trace and WriteLine; S_OK when there is no log to write to.
HRESULT Trace(DWORD level, const char* sourceFile, const char* function, int line, const wchar_t* format, ...) noexcept;
HRESULT WriteLine(std::wstring_view component, const char* sourceFile, const char* function, int line,
                  std::wstring_view text) noexcept;
HRESULT WriteLine(std::wstring_view component, std::wstring_view sourceFile, std::wstring_view function, int line,
                  std::wstring_view text) noexcept;

// Writes the entry record when made and the exit record when destroyed, so a traced method needs
// no record at each of its returns. Use QS_TRACE_SCOPE().
class CTraceScope
{
public:
    CTraceScope(const char* sourceFile, const char* function, int line) noexcept;
    CTraceScope(CQSTrace& trace, const char* sourceFile, const char* function, int line) noexcept;
    CTraceScope(const CTraceScope&) = delete;
    CTraceScope& operator=(const CTraceScope&) = delete;
    ~CTraceScope();

private:
    CTraceScope(CQSTrace* trace, const char* sourceFile, const char* function, int line) noexcept;

    CQSTrace* m_trace;
    const char* m_sourceFile;
    const char* m_function;
    int m_line;
};

} // namespace qs

#define QS_TRACE(level, ...) ::qs::Trace((level), __FILE__, __PRETTY_FUNCTION__, __LINE__, __VA_ARGS__)
#define QS_TRACE_SCOPE() ::qs::CTraceScope qsTraceScope_(__FILE__, __PRETTY_FUNCTION__, __LINE__)
