#pragma once
// CZt2MD5Browser: the duplicate-file finder.
#include "QSFramework/tool/ToolBase.h"
#include "QSState_h.h"

class CZt2MD5Browser final : public qs::CZt2ToolBase<CZt2MD5Browser, IZt2MD5Browser>
{
public:
    static constexpr const IID* kDispatchInterfaces[] = {&IID_IZt2MD5Browser, &IID_IZT2Tool};
    static constexpr qs::ToolSettings kToolSettings = {
        .lastRunValue = L"RecycleLastRun",
        .emptyBlobError = E_UNEXPECTED,
        .busyStatusRunsBusyCheck = true,
        .busyStatusChecksNull = false,
    };

    // IZt2MD5Browser
    STDMETHODIMP get_RecyclerOptions(LONG* recycler_options) noexcept override;
    STDMETHODIMP put_RecyclerOptions(LONG recycler_options) noexcept override;
    STDMETHODIMP get_TextDocuments(BSTR* extensions) noexcept override;
    STDMETHODIMP put_TextDocuments(BSTR extensions) noexcept override;
    STDMETHODIMP get_Pictures(BSTR* extensions) noexcept override;
    STDMETHODIMP put_Pictures(BSTR extensions) noexcept override;
    STDMETHODIMP get_Videos(BSTR* extensions) noexcept override;
    STDMETHODIMP put_Videos(BSTR extensions) noexcept override;
    STDMETHODIMP get_Other(BSTR* extensions) noexcept override;
    STDMETHODIMP put_Other(BSTR extensions) noexcept override;
    STDMETHODIMP get_Music(BSTR* extensions) noexcept override;
    STDMETHODIMP put_Music(BSTR extensions) noexcept override;
    STDMETHODIMP get_BusyDrives(BSTR* busy_drives) noexcept override;
    STDMETHODIMP put_BusyDrives(BSTR busy_drives) noexcept override;
    STDMETHODIMP get_SearchDirectories(BSTR* directories) noexcept override;
    STDMETHODIMP put_SearchDirectories(BSTR directories) noexcept override;
    STDMETHODIMP get_AvoidDirectories(BSTR* directories) noexcept override;
    STDMETHODIMP put_AvoidDirectories(BSTR directories) noexcept override;
    STDMETHODIMP get_AvoidDirectoriesRecursive(BSTR* directories) noexcept override;
    STDMETHODIMP put_AvoidDirectoriesRecursive(BSTR directories) noexcept override;
};
