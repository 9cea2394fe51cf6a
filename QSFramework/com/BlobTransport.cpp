#include "QSFramework/com/BlobTransport.h"

#include <cstring>

namespace qs
{

HRESULT ToolBlobToBstr(const ByteBuffer& blob, BSTR* out) noexcept
{
    *out = ::SysAllocStringByteLen(nullptr, ToolBlobByteLength(blob.size()));
    if (!*out)
        return E_OUTOFMEMORY;
    auto* bytes = reinterpret_cast<std::uint8_t*>(*out);
    std::memcpy(bytes, blob.data(), blob.size());
    if (blob.size() % 2)
        bytes[blob.size()] = 0;
    return S_OK;
}

} // namespace qs
