#include "RawShred.h"

#include <cstring>

#include "QSFramework/com/HResult.h"
#include "QSFramework/com/Handles.h"
#include "filesystem/SecureOverwrite.h"

namespace bench
{
namespace
{

HRESULT WritePass(HANDLE file, std::uint64_t size, const BYTE (&block)[qs::kOverwriteBlockSize])
{
    LARGE_INTEGER start{};
    RETURN_IF_WIN32_BOOL_FALSE(::SetFilePointerEx(file, start, nullptr, FILE_BEGIN));
    for (std::uint64_t done = 0; done < size;)
    {
        const DWORD part =
            size - done < qs::kOverwriteBlockSize ? static_cast<DWORD>(size - done) : qs::kOverwriteBlockSize;
        DWORD written = 0;
        RETURN_IF_WIN32_BOOL_FALSE(::WriteFile(file, block, part, &written, nullptr));
        RETURN_HR_IF(E_FAIL, written == 0);
        done += written;
    }
    return S_OK;
}

HRESULT RawShredOne(const std::wstring& path, std::uint64_t size)
{
    qs::UniqueFile file(::CreateFileW(path.c_str(), qs::kShredFileAccess, qs::kShredFileShare, nullptr, OPEN_EXISTING,
                                      qs::kShredFileFlags, nullptr));
    RETURN_LAST_ERROR_IF(!file);
    RETURN_IF_FAILED(qs::MarkForDeletion(file.Get()));
    const BYTE passBytes[qs::kOverwritePasses] = {qs::kFirstPassByte, qs::kSecondPassByte, 0x5A};
    BYTE block[qs::kOverwriteBlockSize];
    for (const BYTE value : passBytes)
    {
        std::memset(block, value, sizeof(block));
        RETURN_IF_FAILED(WritePass(file.Get(), size, block));
    }
    RETURN_IF_WIN32_BOOL_FALSE(::FlushFileBuffers(file.Get()));
    return S_OK;
}

} // namespace

HRESULT RawShred(const std::vector<std::wstring>& paths, std::uint64_t size)
{
    for (const std::wstring& path : paths)
        RETURN_IF_FAILED(RawShredOne(path, size));
    return S_OK;
}

} // namespace bench
