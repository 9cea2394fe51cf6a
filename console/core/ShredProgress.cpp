#include "console/core/ShredProgress.h"

#include "QSFramework/ipc/Notifications.h"

namespace qsctl
{

ShredRunEnd ShredProgress::Apply(const qs::Notification& notification)
{
    if (notification.code == qs::kCodeStatus)
    {
        if (notification.value == qs::kEventShreddingStarts)
            m_started = true;
        else if (notification.value == qs::kEventShreddingFinished)
            m_end = ShredRunEnd::Finished;
        else if (notification.value == qs::kEventShreddingStopped)
            m_end = ShredRunEnd::Stopped;
        return m_end;
    }
    if (notification.code != qs::kCodeShredderProgress)
        return m_end;
    m_percent = static_cast<int>(notification.value);
    // The first text says the run started; each later one, until all are done, follows a file.
    // Texts are translated, so the order tells them apart, not their words.
    m_started = true;
    if (!m_startTextSeen)
        m_startTextSeen = true;
    else if (m_processed < m_paths.size())
        ++m_processed;
    return m_end;
}

std::wstring_view ShredProgress::Current() const noexcept
{
    if (!m_started || m_processed >= m_paths.size())
        return {};
    return m_paths[m_processed];
}

} // namespace qsctl
