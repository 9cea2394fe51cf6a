#pragma once
// CQSFileSet: queries over the results of file-space reports.
#include "QSFramework/com/ComObject.h"
#include "QSState_h.h"

class CQSFileSet final : public qs::ComObject<CQSFileSet, IFileSet>
{
public:
    static constexpr const IID* kDispatchInterfaces[] = {&IID_IFileSet};

    // IFileSet
    STDMETHODIMP get_Scope(BSTR set_id, BSTR* scope_list) noexcept override;
    STDMETHODIMP get_Created(BSTR set_id, DATE* created_date) noexcept override;
    STDMETHODIMP get_Count(BSTR set_id, BSTR Scope, LONG* item_count) noexcept override;
    STDMETHODIMP get_Item(BSTR set_id, BSTR Scope, LONG index, BSTR* item_path) noexcept override;
    STDMETHODIMP get_TotalSize(BSTR set_id, BSTR Scope, double* total_size) noexcept override;
    STDMETHODIMP get_CreatedSize(BSTR set_id, BSTR Scope, DATE created_from, DATE created_to,
                                 double* size) noexcept override;
    STDMETHODIMP get_ModifiedSize(BSTR set_id, BSTR Scope, DATE modified_from, DATE modified_to,
                                  double* size) noexcept override;
    STDMETHODIMP get_AccessedSize(BSTR set_id, BSTR Scope, DATE accessed_from, DATE accessed_to,
                                  double* size) noexcept override;
    STDMETHODIMP get_FileExt(BSTR set_id, BSTR Scope, SAFEARRAY** extensions) noexcept override;
    STDMETHODIMP get_FileExtSize(BSTR set_id, BSTR Scope, BSTR file_ext, double* size) noexcept override;
    STDMETHODIMP get_FullItem(BSTR set_id, BSTR Scope, LONG index, BSTR* full_item) noexcept override;
    STDMETHODIMP get_ItemSize(BSTR set_id, BSTR Scope, LONG index, double* size) noexcept override;
    STDMETHODIMP get_ItemCreationDate(BSTR set_id, BSTR Scope, LONG index, DATE* creation_date) noexcept override;
    STDMETHODIMP get_ItemModificationDate(BSTR set_id, BSTR Scope, LONG index,
                                          DATE* modification_date) noexcept override;
    STDMETHODIMP get_ItemAccessDate(BSTR set_id, BSTR Scope, LONG index, DATE* access_date) noexcept override;
    STDMETHODIMP get_ItemAttributes(BSTR set_id, BSTR Scope, LONG index, LONG* attributes) noexcept override;
};
