#include "tools/shredder/ShredResults.h"

#include <cstring>

#include "QSFramework/ListText.h"

namespace qs
{
namespace
{

template <typename T>
void Append(Blob& blob, const T& value)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    blob.insert(blob.end(), bytes, bytes + sizeof(T));
}

class BlobReader
{
public:
    BlobReader(const std::uint8_t* data, size_t length) : m_data(data), m_left(length) {}

    template <typename T>
    bool Read(T& value)
    {
        return ReadBytes(&value, sizeof(T));
    }
    bool ReadText(std::uint32_t units, std::wstring& text)
    {
        if (units > m_left / sizeof(wchar_t))
            return false;
        text.resize(units);
        return ReadBytes(text.data(), units * sizeof(wchar_t));
    }

private:
    bool ReadBytes(void* target, size_t count)
    {
        if (count > m_left)
            return false;
        std::memcpy(target, m_data, count);
        m_data += count;
        m_left -= count;
        return true;
    }

    const std::uint8_t* m_data;
    size_t m_left;
};

} // namespace

std::vector<std::wstring> ParseShredList(const wchar_t* list)
{
    return list ? SplitList(list) : std::vector<std::wstring>();
}

Blob EncodeShredResults(const std::vector<ShredEntry>& entries)
{
    Blob blob;
    Append(blob, static_cast<std::uint32_t>(entries.size()));
    for (const ShredEntry& entry : entries)
    {
        Append(blob, static_cast<std::uint32_t>(entry.path.size()));
        const auto* text = reinterpret_cast<const std::uint8_t*>(entry.path.data());
        blob.insert(blob.end(), text, text + entry.path.size() * sizeof(wchar_t));
        Append(blob, entry.lastWrite);
        Append(blob, entry.size);
        Append(blob, static_cast<std::uint32_t>(entry.outcome));
    }
    return blob;
}

std::optional<std::vector<ShredEntry>> DecodeShredResults(const std::uint8_t* data, size_t length)
{
    BlobReader reader(data, length);
    std::uint32_t count = 0;
    if (!reader.Read(count))
        return std::nullopt;
    std::vector<ShredEntry> entries;
    for (std::uint32_t index = 0; index < count; ++index)
    {
        ShredEntry entry;
        std::uint32_t units = 0;
        std::uint32_t outcome = 0;
        if (!reader.Read(units) || !reader.ReadText(units, entry.path) || !reader.Read(entry.lastWrite) ||
            !reader.Read(entry.size) || !reader.Read(outcome))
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
