#pragma once
// The byte buffer of the system (the payload of one message, a blob), with little-endian writing
// and bounds-checked reading of the numbers and UTF-16 texts it carries.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qs
{

using ByteBuffer = std::vector<std::uint8_t>;

// Appends in little-endian order; may throw std::bad_alloc.
void AppendU32(ByteBuffer& buffer, std::uint32_t value);
void AppendU64(ByteBuffer& buffer, std::uint64_t value);
void AppendF64(ByteBuffer& buffer, double value);
// The code units of text, two bytes each, no terminator.
void AppendUtf16(ByteBuffer& buffer, std::wstring_view text);

// Reads a buffer front to back. A read past the end fails and leaves the reader where it was.
class ByteReader
{
public:
    ByteReader(const std::uint8_t* data, std::size_t size) noexcept : m_data(data), m_size(size) {}
    explicit ByteReader(const ByteBuffer& buffer) noexcept : ByteReader(buffer.data(), buffer.size()) {}

    bool ReadU32(std::uint32_t& value) noexcept;
    bool ReadU64(std::uint64_t& value) noexcept;
    bool ReadF64(double& value) noexcept;
    // count code units; fails without allocating when fewer than 2 × count bytes remain.
    bool ReadUtf16(std::uint32_t count, std::wstring& text);

    std::size_t Remaining() const noexcept { return m_size - m_offset; }
    bool AtEnd() const noexcept { return m_offset == m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_offset = 0;
};

} // namespace qs
