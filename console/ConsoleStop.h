#pragma once
// Ctrl+C, Ctrl+Break and closing the console window as an event a command waits on, so a long
// operation ends the way the command chooses instead of the process being killed.
#include <windows.h>

#include "QSFramework/com/Handles.h"

namespace qsctl
{

// A manual-reset event that Ctrl+C, Ctrl+Break and closing the console window signal while the
// object lives. One at a time per process.
class ConsoleStop
{
public:
    ConsoleStop() noexcept;
    ConsoleStop(const ConsoleStop&) = delete;
    ConsoleStop& operator=(const ConsoleStop&) = delete;
    ~ConsoleStop();

    // Null when the event could not be made.
    HANDLE Event() const noexcept { return m_event.Get(); }

private:
    qs::UniqueHandle m_event;
    bool m_installed = false;
};

} // namespace qsctl
