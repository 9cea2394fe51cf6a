#include "console/ConsoleStop.h"

#include <atomic>

namespace qsctl
{
namespace
{

std::atomic<HANDLE> g_stopEvent{nullptr};

BOOL WINAPI OnConsoleControl(DWORD type)
{
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT && type != CTRL_CLOSE_EVENT)
        return FALSE;
    const HANDLE stop = g_stopEvent.load();
    return stop && ::SetEvent(stop);
}

} // namespace

ConsoleStop::ConsoleStop() noexcept : m_event(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    if (!m_event)
        return;
    g_stopEvent.store(m_event.Get());
    m_installed = ::SetConsoleCtrlHandler(&OnConsoleControl, TRUE);
}

ConsoleStop::~ConsoleStop()
{
    if (m_installed)
        ::SetConsoleCtrlHandler(&OnConsoleControl, FALSE);
    g_stopEvent.store(nullptr);
}

} // namespace qsctl
