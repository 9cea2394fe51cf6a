#pragma once
// An output stream that keeps what was written, as a console or as a pipe.
#include <windows.h>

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
        if (failWith != ERROR_SUCCESS)
            return Refuse();
        text.append(written);
        ++writes;
        return true;
    }
    bool WriteBytes(const void* data, std::size_t size) override
    {
        if (failWith != ERROR_SUCCESS)
            return Refuse();
        bytes.append(static_cast<const char*>(data), size);
        return true;
    }

    DWORD WriteError() const override { return m_writeError; }

    std::wstring text;
    std::string bytes;
    int writes = 0;
    DWORD failWith = ERROR_SUCCESS; // every write fails with this error, as on a full disk

private:
    bool Refuse()
    {
        if (m_writeError == ERROR_SUCCESS)
            m_writeError = failWith;
        return false;
    }

    DWORD m_writeError = ERROR_SUCCESS;
    bool m_terminal;
    int m_columns;
};
