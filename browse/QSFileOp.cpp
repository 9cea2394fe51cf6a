#include "browse/QSFileOp.h"

#include "QSFramework/com/HResult.h"
#include "QSFramework/com/Handles.h"
#include "QSFramework/com/MemberCall.h"
#include "browse/FileCompression.h"

namespace
{

// A null BSTR is the empty string.
const wchar_t* PathOf(BSTR path) noexcept { return path ? path : L""; }

HRESULT ReadWholeFile(const wchar_t* path, BSTR* data) noexcept
{
    qs::UniqueFile file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    RETURN_LAST_ERROR_IF(!file);
    LARGE_INTEGER size = {};
    RETURN_IF_WIN32_BOOL_FALSE(::GetFileSizeEx(file.Get(), &size));
    RETURN_HR_IF(qs::HResultFromWin32(ERROR_NOT_ENOUGH_MEMORY), size.QuadPart > CQSFileOp::kMaxFileDataBytes);
    const auto length = static_cast<DWORD>(size.QuadPart);

    qs::UniqueBstr buffer(::SysAllocStringByteLen(nullptr, length));
    RETURN_IF_NULL_ALLOC(buffer.Get());
    DWORD read = 0;
    RETURN_IF_WIN32_BOOL_FALSE(::ReadFile(file.Get(), buffer.Get(), length, &read, nullptr));
    RETURN_HR_IF(qs::HResultFromWin32(ERROR_INVALID_DATA), read < length);
    *data = buffer.Release();
    return S_OK;
}

} // namespace

STDMETHODIMP CQSFileOp::DeleteItem(BSTR item_path) noexcept
{
    return qs::MemberResult(qs::HResultFromBool(::DeleteFileW(PathOf(item_path))));
}

STDMETHODIMP CQSFileOp::SetCompression(BSTR item_path, LONG compression_state) noexcept
{
    return qs::MemberResult(qs::ChangeCompressionState(PathOf(item_path), static_cast<USHORT>(compression_state)));
}

STDMETHODIMP CQSFileOp::GetCompression(BSTR item_path, LONG* compression_state) noexcept
{
    if (!compression_state)
        return qs::MemberResult(E_POINTER);
    return qs::MemberResult(qs::ReadCompressionState(PathOf(item_path), *compression_state));
}

STDMETHODIMP CQSFileOp::GetFileData(BSTR file_path, BSTR* data_buffer) noexcept
{
    if (!data_buffer)
        return qs::MemberResult(E_POINTER);
    *data_buffer = nullptr;
    return qs::MemberResult(ReadWholeFile(PathOf(file_path), data_buffer));
}

STDMETHODIMP CQSFileOp::CopyFile(BSTR file_from, BSTR file_to, VARIANT_BOOL fail_if_exists) noexcept
{
    return qs::MemberResult(
        qs::HResultFromBool(::CopyFileW(PathOf(file_from), PathOf(file_to), fail_if_exists != VARIANT_FALSE)));
}

// The destination goes through as it is: with MOVEFILE_DELAY_UNTIL_REBOOT a null one asks for the
// source to be deleted when the system restarts.
STDMETHODIMP CQSFileOp::MoveFileEx(BSTR file_from, BSTR file_to, LONG flags) noexcept
{
    return qs::MemberResult(qs::HResultFromBool(::MoveFileExW(PathOf(file_from), file_to, static_cast<DWORD>(flags))));
}
