#pragma once
// CQSFileSpaceReports: file-space report jobs.
#include "QSFramework/com/ComObject.h"
#include "QSState_h.h"

class CQSFileSpaceReports final : public qs::ComObject<CQSFileSpaceReports, IFileSpaceReports>
{
public:
    static constexpr const IID* kDispatchInterfaces[] = {&IID_IFileSpaceReports, &IID_IFileReports};

    // IFileReports
    STDMETHODIMP CreateNew(BSTR* set_id) noexcept override;
    STDMETHODIMP Start(BSTR set_id) noexcept override;
    STDMETHODIMP Stop(BSTR set_id) noexcept override;
    STDMETHODIMP Dispose(BSTR set_id) noexcept override;
    STDMETHODIMP GetIdList(SAFEARRAY** ids) noexcept override;
    STDMETHODIMP Subscribe(BSTR computer_name, BSTR connection_id) noexcept override;
    STDMETHODIMP UnSubscribe(BSTR computer_name, BSTR connection_id) noexcept override;
    STDMETHODIMP get_Status(BSTR set_id, LONG* set_status) noexcept override;
    // IFileSpaceReports
    STDMETHODIMP get_Scope(BSTR set_id, BSTR* scope_list) noexcept override;
    STDMETHODIMP put_Scope(BSTR set_id, BSTR scope_list) noexcept override;
    STDMETHODIMP get_AntiScope(BSTR set_id, BSTR* anti_scope) noexcept override;
    STDMETHODIMP put_AntiScope(BSTR set_id, BSTR anti_scope) noexcept override;
    STDMETHODIMP get_CreatedFrom(BSTR set_id, DATE* created_from) noexcept override;
    STDMETHODIMP put_CreatedFrom(BSTR set_id, DATE created_from) noexcept override;
    STDMETHODIMP get_CreatedTo(BSTR set_id, DATE* created_to) noexcept override;
    STDMETHODIMP put_CreatedTo(BSTR set_id, DATE created_to) noexcept override;
    STDMETHODIMP get_ModifiedFrom(BSTR set_id, DATE* modified_from) noexcept override;
    STDMETHODIMP put_ModifiedFrom(BSTR set_id, DATE modified_from) noexcept override;
    STDMETHODIMP get_ModifiedTo(BSTR set_id, DATE* modified_to) noexcept override;
    STDMETHODIMP put_ModifiedTo(BSTR set_id, DATE modified_to) noexcept override;
    STDMETHODIMP get_AccessedFrom(BSTR set_id, DATE* accessed_from) noexcept override;
    STDMETHODIMP put_AccessedFrom(BSTR set_id, DATE accessed_from) noexcept override;
    STDMETHODIMP get_AccessedTo(BSTR set_id, DATE* accessed_to) noexcept override;
    STDMETHODIMP put_AccessedTo(BSTR set_id, DATE accessed_to) noexcept override;
    STDMETHODIMP get_SizeBigger(BSTR set_id, double* size_bigger) noexcept override;
    STDMETHODIMP put_SizeBigger(BSTR set_id, double size_bigger) noexcept override;
    STDMETHODIMP get_SizeSmaller(BSTR set_id, double* size_smaller) noexcept override;
    STDMETHODIMP put_SizeSmaller(BSTR set_id, double size_smaller) noexcept override;
    STDMETHODIMP get_FileExt(BSTR set_id, BSTR* file_ext) noexcept override;
    STDMETHODIMP put_FileExt(BSTR set_id, BSTR file_ext) noexcept override;
};
