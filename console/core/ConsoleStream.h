#pragma once
// A standard handle as an output stream: a console gets UTF-16 through WriteConsoleW, a pipe or
// file gets UTF-8.
#include <windows.h>

#include <string>

#include "console/core/OutputStream.h"

namespace qsctl
{

// Text as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::wstring_view text);

// Writes every byte to a file or pipe, in pieces a DWORD can count; false when a write fails or
// writes nothing.
bool WriteAllBytes(HANDLE handle, const void* data, std::size_t size) noexcept;

class ConsoleStream final : public IOutputStream
{
public:
    // stdHandle: STD_OUTPUT_HANDLE or STD_ERROR_HANDLE.
    explicit ConsoleStream(DWORD stdHandle) noexcept;

    bool IsTerminal() const override { return m_isConsole; }
    int Columns() const override;
    bool Write(std::wstring_view text) override;
    bool WriteBytes(const void* data, std::size_t size) override;
    DWORD WriteError() const override { return m_writeError; }

private:
    // Keeps the error of the first failed write; returns false.
    bool Failed() noexcept;

    HANDLE m_handle; // a standard handle: the process owns it, not this stream
    bool m_isConsole;
    DWORD m_writeError = ERROR_SUCCESS;
};

} // namespace qsctl
