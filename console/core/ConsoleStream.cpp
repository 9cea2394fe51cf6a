#include "console/core/ConsoleStream.h"

#include <algorithm>

namespace qsctl
{
namespace
{

constexpr int kPipeColumns = 80;

bool IsConsoleHandle(HANDLE handle) noexcept
{
    DWORD mode = 0;
    return handle && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_CHAR &&
           ::GetConsoleMode(handle, &mode);
}

// Chunks keep every length within a DWORD.
constexpr std::size_t kChunk = 1u << 20;

} // namespace

std::string ToUtf8(std::wstring_view text)
{
    std::string out;
    while (!text.empty())
    {
        std::size_t take = std::min(text.size(), kChunk);
        // A pair split across chunks would turn into two replacement characters.
        if (take < text.size() && text[take - 1] >= 0xD800 && text[take - 1] <= 0xDBFF)
            --take;
        const int wide = static_cast<int>(take);
        const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
        const std::size_t start = out.size();
        out.resize(start + static_cast<std::size_t>(bytes));
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, out.data() + start, bytes, nullptr, nullptr);
        text.remove_prefix(take);
    }
    return out;
}

ConsoleStream::ConsoleStream(DWORD stdHandle) noexcept
    : m_handle(::GetStdHandle(stdHandle)), m_isConsole(IsConsoleHandle(m_handle))
{
}

int ConsoleStream::Columns() const
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!m_isConsole || !::GetConsoleScreenBufferInfo(m_handle, &info))
        return kPipeColumns;
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    return columns > 0 ? columns : kPipeColumns;
}

bool ConsoleStream::Write(std::wstring_view text)
{
    if (!m_isConsole)
    {
        const std::string utf8 = ToUtf8(text);
        return WriteBytes(utf8.data(), utf8.size());
    }
    while (!text.empty())
    {
        const DWORD take = static_cast<DWORD>(std::min(text.size(), kChunk));
        DWORD written = 0;
        if (!::WriteConsoleW(m_handle, text.data(), take, &written, nullptr) || written == 0)
            return Failed();
        text.remove_prefix(written);
    }
    return true;
}

bool WriteAllBytes(HANDLE handle, const void* data, std::size_t size) noexcept
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        DWORD written = 0;
        const DWORD take = static_cast<DWORD>(std::min(size, kChunk));
        if (!::WriteFile(handle, bytes, take, &written, nullptr) || written == 0)
            return false;
        bytes += written;
        size -= written;
    }
    return true;
}

bool ConsoleStream::WriteBytes(const void* data, std::size_t size)
{
    return WriteAllBytes(m_handle, data, size) || Failed();
}

bool ConsoleStream::Failed() noexcept
{
    // A write that wrote nothing sets no error of its own.
    const DWORD error = ::GetLastError();
    if (m_writeError == ERROR_SUCCESS)
        m_writeError = error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT;
    return false;
}

} // namespace qsctl
