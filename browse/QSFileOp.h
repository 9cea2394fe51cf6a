#pragma once
// CQSFileOp: the file operations the product's user interface performs through the module: delete,
// compression state, reading a small file whole, copy and move. It keeps no state between calls.
#include "QSFramework/com/ComObject.h"
#include "QSState_h.h"

class CQSFileOp final : public qs::ComObject<CQSFileOp, IFileOp>
{
public:
    static constexpr const IID* kDispatchInterfaces[] = {&IID_IFileOp};
    // The largest file GetFileData hands out: 50 MiB.
    static constexpr LONGLONG kMaxFileDataBytes = 50LL * 1024 * 1024;

    // IFileOp
    STDMETHODIMP DeleteItem(BSTR item_path) noexcept override;
    STDMETHODIMP SetCompression(BSTR item_path, LONG compression_state) noexcept override;
    STDMETHODIMP GetCompression(BSTR item_path, LONG* compression_state) noexcept override;
    STDMETHODIMP GetFileData(BSTR file_path, BSTR* data_buffer) noexcept override;
    STDMETHODIMP CopyFile(BSTR file_from, BSTR file_to, VARIANT_BOOL fail_if_exists) noexcept override;
    STDMETHODIMP MoveFileEx(BSTR file_from, BSTR file_to, LONG flags) noexcept override;
};
