#include "QSFramework/trace/QSTrace.h"
#include "QSFramework/com/ModulePath.h"

#include <lmcons.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <utility>

#include "QSFramework/com/HResult.h"
#include "QSFramework/trace/QSTraceSecurity.h"

namespace qs
{
namespace
{

// Holds the machine-wide mutex while a record is written, when it can be had within the wait limit.
class MutexTurn
{
public:
    explicit MutexTurn(HANDLE mutex) noexcept
    {
        if (!mutex)
            return;
        const DWORD wait = ::WaitForSingleObject(mutex, kTraceMutexWaitMs);
        if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED)
            m_owned = mutex;
    }
    MutexTurn(const MutexTurn&) = delete;
    MutexTurn& operator=(const MutexTurn&) = delete;
    ~MutexTurn()
    {
        if (m_owned)
            ::ReleaseMutex(m_owned);
    }

private:
    HANDLE m_owned = nullptr;
};

// Creates the folders of a fully qualified path that do not exist yet; on a failure the folders it
// created are removed again. 0 or the Win32 error.
DWORD CreateFolders(std::wstring_view folder)
{
    std::vector<std::wstring> created;
    for (const std::wstring& path : FolderChain(folder))
    {
        if (::CreateDirectoryW(path.c_str(), nullptr))
        {
            created.push_back(path);
            continue;
        }
        const DWORD error = ::GetLastError();
        if (error == ERROR_ALREADY_EXISTS)
            continue;
        for (auto it = created.rbegin(); it != created.rend(); ++it)
            ::RemoveDirectoryW(it->c_str());
        return error;
    }
    return ERROR_SUCCESS;
}

// The file's last-write time as local time; the current local time when it cannot be read.
SYSTEMTIME LastWriteLocalTime(HANDLE file) noexcept
{
    FILETIME written{};
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (::GetFileTime(file, nullptr, nullptr, &written) && ::FileTimeToSystemTime(&written, &utc) &&
        ::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return local;
    ::GetLocalTime(&local);
    return local;
}

HRESULT WriteText(HANDLE file, std::wstring_view text) noexcept
{
    const DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    DWORD written = 0;
    RETURN_IF_WIN32_BOOL_FALSE(::WriteFile(file, text.data(), bytes, &written, nullptr));
    return written == bytes ? S_OK : HResultFromWin32(ERROR_WRITE_FAULT);
}

std::wstring ExecutableBaseName()
{
    std::wstring path;
    if (FAILED(ModuleFilePath(nullptr, path)))
        return {};
    return std::wstring(SourceBaseName(path));
}

} // namespace

TraceIdentity TraceIdentity::OfCurrentThread()
{
    TraceIdentity identity;
    wchar_t computer[MAX_PATH] = {};
    DWORD computerChars = ARRAYSIZE(computer);
    if (::GetComputerNameW(computer, &computerChars))
        identity.computerName.assign(computer, std::min<DWORD>(computerChars, MAX_COMPUTERNAME_LENGTH));
    wchar_t user[UNLEN + 1] = {};
    DWORD userChars = ARRAYSIZE(user);
    if (::GetUserNameW(user, &userChars))
        identity.userName = user;
    identity.processName = ExecutableBaseName();
    return identity;
}

CQSTrace::CQSTrace() : m_config(LoadTraceConfig()) { Initialize(kTraceMutexName); }

CQSTrace::CQSTrace(TraceConfig config, const wchar_t* mutexName) : m_config(std::move(config))
{
    Initialize(mutexName);
}

CQSTrace::~CQSTrace() = default;

void CQSTrace::Initialize(const wchar_t* mutexName) noexcept
{
    try
    {
        m_moduleListUpper = ToUpperText(m_config.moduleList);
        m_identity = TraceIdentity::OfCurrentThread();
        m_processNameUpper = ToUpperText(m_identity.processName);
        m_defaultFolder = DefaultTraceFolder();
    }
    catch (...)
    {
        // Short of memory while starting: records go out with whatever identity was read.
    }
    m_fileSecurity = TraceFileSecurity();
    OpenMutex(mutexName);
}

void CQSTrace::OpenMutex(const wchar_t* mutexName) noexcept
{
    UniqueLocal descriptor = TraceMutexSecurity();
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor.Get(), FALSE};
    // Asking for no more than every account is granted lets any account open a mutex that another
    // one created first.
    m_mutex.Reset(::CreateMutexExW(descriptor ? &attributes : nullptr, mutexName, 0, kTraceMutexAccess));
    if (!m_mutex)
    {
        const DWORD createError = ::GetLastError();
        Trace(kTraceLevelFailure, __FILE__, __PRETTY_FUNCTION__, __LINE__,
              L"Call to CreateMutex() failed.  Microsoft Error Code = %u", createError);
        if (createError == ERROR_ACCESS_DENIED)
        {
            m_mutex.Reset(::OpenMutexW(kTraceMutexAccess, FALSE, mutexName));
            if (!m_mutex)
            {
                const DWORD openError = ::GetLastError();
                Trace(kTraceLevelFailure, __FILE__, __PRETTY_FUNCTION__, __LINE__,
                      L"Call to OpenMutex() failed.  Microsoft Error Code = %u", openError);
            }
        }
    }
    m_mutexUsable = m_mutex.IsValid();
    if (!m_mutexUsable)
        Trace(kTraceLevelFailure, __FILE__, __PRETTY_FUNCTION__, __LINE__,
              L"Mutex could not be successfully created or opened. Log file I/O will NOT be mutexed.");
}

HRESULT CQSTrace::Trace(DWORD level, const char* sourceFile, const char* function, int line, const wchar_t* format,
                        ...) noexcept
{
    va_list args;
    va_start(args, format);
    const HRESULT hr = TraceV(level, sourceFile, function, line, format, args);
    va_end(args);
    return hr;
}

HRESULT CQSTrace::TraceV(DWORD level, const char* sourceFile, const char* function, int line, const wchar_t* format,
                         va_list args) noexcept
{
    if (!Enabled(level) || !format)
        return S_OK;
    // No record is longer than this, so neither is its message.
    wchar_t message[kTraceRecordMaxChars];
    ::_vsnwprintf(message, ARRAYSIZE(message) - 1, format, args);
    message[ARRAYSIZE(message) - 1] = L'\0';
    return WriteLine(L"", sourceFile, function, line, message);
}

HRESULT CQSTrace::WriteLine(std::wstring_view component, const char* sourceFile, const char* function, int line,
                            std::wstring_view text) noexcept
{
    return GuardedCall([&]() -> HRESULT {
        const std::wstring source = WidenUtf8(sourceFile ? sourceFile : "");
        std::wstring name;
        if (m_config.functionNames)
            name = WidenUtf8(QualifiedFunctionName(function ? function : ""));
        return WriteLine(component, std::wstring_view(source), std::wstring_view(name), line, text);
    });
}

HRESULT CQSTrace::WriteLine(std::wstring_view component, std::wstring_view sourceFile, std::wstring_view function,
                            int line, std::wstring_view text) noexcept
{
    return GuardedCall([&]() -> HRESULT {
        auto lock = m_lock.Lock();
        if (!PassesModuleFilter(m_moduleListUpper, m_processNameUpper, sourceFile))
            return S_OK;

        MutexTurn turn(m_mutexUsable ? m_mutex.Get() : nullptr);
        TraceRecordFields fields;
        ::GetLocalTime(&fields.localTime);
        fields.computerName = m_identity.computerName;
        fields.userName = m_identity.userName;
        fields.processName = m_identity.processName;
        fields.component = component;
        fields.processId = ::GetCurrentProcessId();
        fields.threadId = ::GetCurrentThreadId();
        fields.sourceFile = sourceFile;
        fields.line = line;
        fields.withFunctionName = m_config.functionNames;
        fields.functionName = function;
        fields.text = text;
        return AppendRecord(FormatTraceRecord(fields));
    });
}

HRESULT CQSTrace::AppendRecord(std::wstring_view record) noexcept
{
    return GuardedCall([&]() -> HRESULT {
        std::wstring folder = Folder();
        UniqueFile file;
        RETURN_IF_WIN32_ERROR(OpenTraceFile(folder, file));
        LARGE_INTEGER sizeBefore{};
        RETURN_IF_WIN32_BOOL_FALSE(::GetFileSizeEx(file.Get(), &sizeBefore));
        const SYSTEMTIME lastWrite = LastWriteLocalTime(file.Get());
        LARGE_INTEGER end{};
        RETURN_IF_WIN32_BOOL_FALSE(::SetFilePointerEx(file.Get(), LARGE_INTEGER{}, &end, FILE_END));
        if (end.QuadPart == 0)
            RETURN_IF_FAILED(WriteText(file.Get(), std::wstring_view(&kTraceByteOrderMark, 1)));
        RETURN_IF_FAILED(WriteText(file.Get(), record));
        file.Reset();
        // A rename that fails (a reader holds the file, say) is tried again with the next record.
        if (TraceNeedsRollOver(static_cast<std::uint64_t>(sizeBefore.QuadPart), m_config.maxFileSizeMB))
            ::MoveFileW(TraceFilePath(folder).c_str(), TraceRollOverPath(folder, lastWrite).c_str());
        return S_OK;
    });
}

// Opens (or creates) the trace file in `folder`, creating missing folders on the way. A folder that
// is not a full path is replaced by "C:". 0 or the Win32 error.
DWORD CQSTrace::OpenTraceFile(std::wstring& folder, UniqueFile& file) const noexcept
{
    try
    {
        if (!IsFullyQualifiedFolder(folder))
            folder = L"C:";
        SECURITY_ATTRIBUTES attributes{sizeof(attributes), m_fileSecurity.Get(), FALSE};
        const std::wstring path = TraceFilePath(folder);
        auto open = [&]() {
            SECURITY_ATTRIBUTES* security = m_fileSecurity ? &attributes : nullptr;
            file.Reset(::CreateFileW(path.c_str(), kTraceFileAccess, FILE_SHARE_READ | FILE_SHARE_WRITE, security,
                                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
            return file ? ERROR_SUCCESS : ::GetLastError();
        };
        const DWORD error = open();
        if (error != ERROR_PATH_NOT_FOUND)
            return error;
        const DWORD createError = CreateFolders(folder);
        return createError != ERROR_SUCCESS ? createError : open();
    }
    catch (...)
    {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

HRESULT CQSTrace::Enter(const char* sourceFile, const char* function, int line) noexcept
{
    return EntryExit(sourceFile, function, line, kTraceEnterText);
}

HRESULT CQSTrace::Leave(const char* sourceFile, const char* function, int line) noexcept
{
    return EntryExit(sourceFile, function, line, kTraceLeaveText);
}

HRESULT CQSTrace::Enter(std::wstring_view sourceFile, std::wstring_view function, int line) noexcept
{
    return EntryExit(sourceFile, function, line, kTraceEnterText);
}

HRESULT CQSTrace::Leave(std::wstring_view sourceFile, std::wstring_view function, int line) noexcept
{
    return EntryExit(sourceFile, function, line, kTraceLeaveText);
}

namespace
{

// The process-wide log is made on first use and destroyed when the module is unloaded; a record
// written after that (by another static object's destructor) is dropped.
enum class ProcessTraceState
{
    NotMade,
    Alive,
    Gone,
};
constinit std::atomic<ProcessTraceState> g_processTraceState{ProcessTraceState::NotMade};

struct ProcessTraceHolder
{
    ProcessTraceHolder() { g_processTraceState = ProcessTraceState::Alive; }
    ~ProcessTraceHolder() { g_processTraceState = ProcessTraceState::Gone; }
    CQSTrace trace;
};

} // namespace

CQSTrace* ProcessTrace() noexcept
{
    if (g_processTraceState == ProcessTraceState::Gone)
        return nullptr;
    try
    {
        static ProcessTraceHolder holder;
        return &holder.trace;
    }
    catch (...)
    {
        return nullptr;
    }
}

HRESULT Trace(DWORD level, const char* sourceFile, const char* function, int line, const wchar_t* format, ...) noexcept
{
    CQSTrace* trace = ProcessTrace();
    if (!trace)
        return S_OK;
    va_list args;
    va_start(args, format);
    const HRESULT hr = trace->TraceV(level, sourceFile, function, line, format, args);
    va_end(args);
    return hr;
}

HRESULT WriteLine(std::wstring_view component, const char* sourceFile, const char* function, int line,
                  std::wstring_view text) noexcept
{
    CQSTrace* trace = ProcessTrace();
    return trace ? trace->WriteLine(component, sourceFile, function, line, text) : S_OK;
}

HRESULT WriteLine(std::wstring_view component, std::wstring_view sourceFile, std::wstring_view function, int line,
                  std::wstring_view text) noexcept
{
    CQSTrace* trace = ProcessTrace();
    return trace ? trace->WriteLine(component, sourceFile, function, line, text) : S_OK;
}

CTraceScope::CTraceScope(const char* sourceFile, const char* function, int line) noexcept
    : CTraceScope(ProcessTrace(), sourceFile, function, line)
{
}

CTraceScope::CTraceScope(CQSTrace& trace, const char* sourceFile, const char* function, int line) noexcept
    : CTraceScope(&trace, sourceFile, function, line)
{
}

CTraceScope::CTraceScope(CQSTrace* trace, const char* sourceFile, const char* function, int line) noexcept
    : m_trace(trace), m_sourceFile(sourceFile), m_function(function), m_line(line)
{
    if (m_trace)
        m_trace->Enter(m_sourceFile, m_function, m_line);
}

CTraceScope::~CTraceScope()
{
    if (m_trace)
        m_trace->Leave(m_sourceFile, m_function, m_line);
}

} // namespace qs
