#pragma once
// Tool blobs cross the interfaces inside a BSTR that carries their raw bytes.
#include <windows.h>
#include <oleauto.h>

#include "QSFramework/ipc/ByteBuffer.h"

namespace qs
{

// The BSTR byte length a tool blob travels in: its length rounded up to even.
constexpr UINT ToolBlobByteLength(size_t blobLength) noexcept
{
    return static_cast<UINT>((blobLength + 1) & ~static_cast<size_t>(1));
}

// A BSTR holding the blob's bytes, its byte length rounded up to even (the extra byte is zero).
// An empty blob is the caller's error to report; this only fails for lack of memory.
HRESULT ToolBlobToBstr(const ByteBuffer& blob, BSTR* out) noexcept;

} // namespace qs
