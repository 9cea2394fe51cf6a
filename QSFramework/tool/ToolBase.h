#pragma once
// IZT2Tool, written once for the four tools. A tool states its settings and implements the
// members it offers (Fix, and Analyze/AnalyzeAndFix/GetAdvice where it has them); the rest is here.
#include <windows.h>

#include "QSFramework/com/ComObject.h"
#include "QSFramework/tool/LastRun.h"
#include "QSFramework/tool/ToolRun.h"

namespace qs
{

// What differs between the tools in the members they share.
struct ToolSettings
{
    const wchar_t* lastRunValue;  // e.g. "ShredCleanLastRun"
    HRESULT emptyBlobError;       // GetAdvice/GetResults before any run: E_INVALIDARG or E_UNEXPECTED
    bool busyStatusRunsBusyCheck; // else it only reads the flags
    bool busyStatusChecksNull;    // E_INVALIDARG for a null out pointer
};

// Derived states `static constexpr ToolSettings kToolSettings`.
template <typename Derived, typename Itf>
class CZt2ToolBase : public ComObject<Derived, Itf>
{
public:
    // The starting members each tool offers are its own.
    STDMETHODIMP Analyze(LONG) noexcept override { return NotImplemented(); }
    STDMETHODIMP Fix(BSTR, LONG) noexcept override { return NotImplemented(); }
    STDMETHODIMP AnalyzeAndFix(LONG) noexcept override { return NotImplemented(); }

    STDMETHODIMP Stop(LONG op_priority) noexcept override { return MemberResult(m_run.Stop(op_priority)); }

    STDMETHODIMP GetAdvice(BSTR* serialized_data) noexcept override
    {
        return MemberResult(m_run.GetAdvice(serialized_data, Settings().emptyBlobError));
    }
    STDMETHODIMP GetResults(BSTR* serialized_data) noexcept override
    {
        return MemberResult(m_run.GetResults(serialized_data, Settings().emptyBlobError));
    }

    STDMETHODIMP Subscribe(BSTR computer_name, BSTR connection_id) noexcept override
    {
        return MemberResult(m_run.Subscribe(View(computer_name), View(connection_id)));
    }
    STDMETHODIMP UnSubscribe(BSTR computer_name, BSTR connection_id) noexcept override
    {
        return MemberResult(m_run.UnSubscribe(View(computer_name), View(connection_id)));
    }

    STDMETHODIMP get_BusyStatus(LONG* status_flags) noexcept override
    {
        if (!status_flags)
            return MemberResult(Settings().busyStatusChecksNull ? E_INVALIDARG : E_POINTER);
        *status_flags = m_run.BusyStatus(Settings().busyStatusRunsBusyCheck);
        return S_OK;
    }
    STDMETHODIMP get_LastRun(DATE* last_run) noexcept override
    {
        return MemberResult(ReadLastRun(Settings().lastRunValue, last_run));
    }

protected:
    CZt2ToolBase() = default;

    static constexpr const ToolSettings& Settings() noexcept { return Derived::kToolSettings; }
    static std::wstring_view View(BSTR text) noexcept
    {
        return text ? std::wstring_view(text, ::SysStringLen(text)) : std::wstring_view();
    }

    CToolRunState& Run() noexcept { return m_run; }

private:
    CToolRunState m_run;
};

} // namespace qs
