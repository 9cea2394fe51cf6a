#include "tools/shredder/ShredResults.h"

#include "QSFramework/text/ListText.h"

namespace qs
{

std::vector<std::wstring> ParseShredList(const wchar_t* list)
{
    return list ? SplitList(list) : std::vector<std::wstring>();
}

ByteBuffer EncodeShredResults(const std::vector<ShredEntry>& entries)
{
    ByteBuffer blob;
    AppendU32(blob, static_cast<std::uint32_t>(entries.size()));
    for (const ShredEntry& entry : entries)
    {
        AppendU32(blob, static_cast<std::uint32_t>(entry.path.size()));
        AppendUtf16(blob, entry.path);
        AppendU64(blob, entry.lastWrite);
        AppendU64(blob, entry.size);
        AppendU32(blob, static_cast<std::uint32_t>(entry.outcome));
    }
    return blob;
}

std::optional<std::vector<ShredEntry>> DecodeShredResults(const std::uint8_t* data, size_t length)
{
    ByteReader reader(data, length);
    std::uint32_t count = 0;
    if (!reader.ReadU32(count))
        return std::nullopt;
    std::vector<ShredEntry> entries;
    for (std::uint32_t index = 0; index < count; ++index)
    {
        ShredEntry entry;
        std::uint32_t units = 0;
        std::uint32_t outcome = 0;
        if (!reader.ReadU32(units) || !reader.ReadUtf16(units, entry.path) || !reader.ReadU64(entry.lastWrite) ||
            !reader.ReadU64(entry.size) || !reader.ReadU32(outcome))
            return std::nullopt;
        entry.outcome = static_cast<HRESULT>(outcome);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::uint32_t ProgressPercent(size_t i, size_t n) noexcept
{
    return n == 0 ? 0 : static_cast<std::uint32_t>(static_cast<double>(i) / static_cast<double>(n) * 100.0);
}

} // namespace qs
