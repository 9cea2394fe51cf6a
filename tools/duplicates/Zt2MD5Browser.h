#pragma once
// CZt2MD5Browser: the duplicate-file finder.
#include "QSFramework/ComObject.h"
#include "QSState_h.h"

class CZt2MD5Browser final : public qs::ComObject<CZt2MD5Browser, IZt2MD5Browser>
{
public:
    static constexpr const IID* kDispatchInterfaces[] = {&IID_IZt2MD5Browser, &IID_IZT2Tool};

    // IZT2Tool
    STDMETHODIMP Analyze(LONG op_priority) noexcept override;
    STDMETHODIMP Stop(LONG op_priority) noexcept override;
    STDMETHODIMP GetAdvice(BSTR *serialized_data) noexcept override;
    STDMETHODIMP GetResults(BSTR *serialized_data) noexcept override;
    STDMETHODIMP Fix(BSTR serialized_advice, LONG op_priority) noexcept override;
    STDMETHODIMP AnalyzeAndFix(LONG op_priority) noexcept override;
    STDMETHODIMP Subscribe(BSTR computer_name, BSTR connection_id) noexcept override;
    STDMETHODIMP UnSubscribe(BSTR computer_name, BSTR connection_id) noexcept override;
    STDMETHODIMP get_BusyStatus(LONG *status_flags) noexcept override;
    STDMETHODIMP get_LastRun(DATE *last_run) noexcept override;
    // IZt2MD5Browser
    STDMETHODIMP get_RecyclerOptions(LONG *recycler_options) noexcept override;
    STDMETHODIMP put_RecyclerOptions(LONG recycler_options) noexcept override;
    STDMETHODIMP get_TextDocuments(BSTR *extensions) noexcept override;
    STDMETHODIMP put_TextDocuments(BSTR extensions) noexcept override;
    STDMETHODIMP get_Pictures(BSTR *extensions) noexcept override;
    STDMETHODIMP put_Pictures(BSTR extensions) noexcept override;
    STDMETHODIMP get_Videos(BSTR *extensions) noexcept override;
    STDMETHODIMP put_Videos(BSTR extensions) noexcept override;
    STDMETHODIMP get_Other(BSTR *extensions) noexcept override;
    STDMETHODIMP put_Other(BSTR extensions) noexcept override;
    STDMETHODIMP get_Music(BSTR *extensions) noexcept override;
    STDMETHODIMP put_Music(BSTR extensions) noexcept override;
    STDMETHODIMP get_BusyDrives(BSTR *busy_drives) noexcept override;
    STDMETHODIMP put_BusyDrives(BSTR busy_drives) noexcept override;
    STDMETHODIMP get_SearchDirectories(BSTR *directories) noexcept override;
    STDMETHODIMP put_SearchDirectories(BSTR directories) noexcept override;
    STDMETHODIMP get_AvoidDirectories(BSTR *directories) noexcept override;
    STDMETHODIMP put_AvoidDirectories(BSTR directories) noexcept override;
    STDMETHODIMP get_AvoidDirectoriesRecursive(BSTR *directories) noexcept override;
    STDMETHODIMP put_AvoidDirectoriesRecursive(BSTR directories) noexcept override;
};
