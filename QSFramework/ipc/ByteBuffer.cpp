#include "QSFramework/ipc/ByteBuffer.h"

#include <cstring>
#include <utility>

namespace qs
{
namespace
{

std::uint64_t LoadLittleEndian(const std::uint8_t* bytes, int count) noexcept
{
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

void StoreLittleEndian(ByteBuffer& buffer, std::uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        buffer.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

void AppendU32(ByteBuffer& buffer, std::uint32_t value) { StoreLittleEndian(buffer, value, 4); }

void AppendU64(ByteBuffer& buffer, std::uint64_t value) { StoreLittleEndian(buffer, value, 8); }

void AppendF64(ByteBuffer& buffer, double value)
{
    std::uint64_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    StoreLittleEndian(buffer, bits, 8);
}

void AppendUtf16(ByteBuffer& buffer, std::wstring_view text)
{
    buffer.reserve(buffer.size() + 2 * text.size());
    for (wchar_t unit : text)
        StoreLittleEndian(buffer, static_cast<std::uint16_t>(unit), 2);
}

bool ByteReader::ReadU32(std::uint32_t& value) noexcept
{
    if (Remaining() < 4)
        return false;
    value = static_cast<std::uint32_t>(LoadLittleEndian(m_data + m_offset, 4));
    m_offset += 4;
    return true;
}

bool ByteReader::ReadU64(std::uint64_t& value) noexcept
{
    if (Remaining() < 8)
        return false;
    value = LoadLittleEndian(m_data + m_offset, 8);
    m_offset += 8;
    return true;
}

bool ByteReader::ReadF64(double& value) noexcept
{
    std::uint64_t bits = 0;
    if (!ReadU64(bits))
        return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool ByteReader::ReadUtf16(std::uint32_t count, std::wstring& text)
{
    if (Remaining() / 2 < count)
        return false;
    std::wstring result(count, L'\0');
    for (std::uint32_t i = 0; i < count; ++i)
        result[i] = static_cast<wchar_t>(LoadLittleEndian(m_data + m_offset + 2 * std::size_t{i}, 2));
    m_offset += 2 * std::size_t{count};
    text = std::move(result);
    return true;
}

} // namespace qs
