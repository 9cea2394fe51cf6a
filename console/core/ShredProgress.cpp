#include "console/core/ShredProgress.h"

namespace qsctl
{
namespace
{

constexpr std::uint32_t kStatusCode = 2000;
constexpr std::uint32_t kShredProgressCode = 2006;
constexpr std::uint32_t kShreddingStarts = 13;
constexpr std::uint32_t kShreddingStopped = 14;
constexpr std::uint32_t kShreddingFinished = 15;

} // namespace

ShredRunEnd ShredProgress::Apply(const qs::Notification& notification)
{
    if (notification.code == kStatusCode)
    {
        if (notification.value == kShreddingStarts)
            m_started = true;
        else if (notification.value == kShreddingFinished)
            m_end = ShredRunEnd::Finished;
        else if (notification.value == kShreddingStopped)
            m_end = ShredRunEnd::Stopped;
        return m_end;
    }
    if (notification.code != kShredProgressCode)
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
