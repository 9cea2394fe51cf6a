#pragma once
// Where qsctl writes: standard output or standard error, a console or a pipe or file.
#include <cstddef>
#include <string>
#include <string_view>

namespace qsctl
{

class IOutputStream
{
public:
    virtual ~IOutputStream() = default;

    // True for an interactive console, where text may be redrawn in place.
    virtual bool IsTerminal() const = 0;
    // The console's visible width in characters; a fixed width for pipes and files.
    virtual int Columns() const = 0;
    // Each returns false when the stream refused the data (a closed pipe, a full disk).
    virtual bool Write(std::wstring_view text) = 0;
    // Raw bytes, written unchanged.
    virtual bool WriteBytes(const void* data, std::size_t size) = 0;
    // The Win32 error of the first write the stream refused, or ERROR_SUCCESS (0): nothing is
    // buffered, so a stream whose writes all succeeded has delivered everything.
    virtual unsigned long WriteError() const = 0;

    bool WriteLine(std::wstring_view text) { return Write(text) && Write(L"\n"); }
};

} // namespace qsctl
