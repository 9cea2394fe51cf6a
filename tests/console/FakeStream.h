#pragma once
// An output stream that keeps what was written, as a console or as a pipe.
#include <string>

#include "console/core/OutputStream.h"

class FakeStream final : public qsctl::IOutputStream
{
public:
    explicit FakeStream(bool terminal = false, int columns = 80) : m_terminal(terminal), m_columns(columns) {}

    bool IsTerminal() const override { return m_terminal; }
    int Columns() const override { return m_columns; }
    bool Write(std::wstring_view written) override
    {
        text.append(written);
        ++writes;
        return true;
    }
    bool WriteBytes(const void* data, std::size_t size) override
    {
        bytes.append(static_cast<const char*>(data), size);
        return true;
    }

    std::wstring text;
    std::string bytes;
    int writes = 0;

private:
    bool m_terminal;
    int m_columns;
};
