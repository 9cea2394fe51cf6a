#pragma once
// The shredder's results blob: a count, then one entry per path of the shred list, in list order.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QSFramework/com/BlobTransport.h"

namespace qs
{

// Size of a file whose attributes could not be read.
constexpr std::uint64_t kUnknownSize = ~std::uint64_t{0};

struct ShredEntry
{
    std::wstring path;           // as given in the shred list
    std::uint64_t lastWrite = 0; // FILETIME before shredding; 0 when unknown
    std::uint64_t size = kUnknownSize;
    HRESULT outcome = S_OK; // of shredding, or of reading the attributes
};

// The paths of a shred list: the text up to its first NUL, split at "|", empty items skipped.
std::vector<std::wstring> ParseShredList(const wchar_t* list);

ByteBuffer EncodeShredResults(const std::vector<ShredEntry>& entries);
// Nothing when the blob is cut short or its count does not match its entries.
std::optional<std::vector<ShredEntry>> DecodeShredResults(const std::uint8_t* data, size_t length);

// Progress after the i-th of n items: (i / n) * 100 in double precision, truncated.
std::uint32_t ProgressPercent(size_t i, size_t n) noexcept;

} // namespace qs
