#pragma once
// Follows a shredding run through the notifications the shredder sends its subscribers: status
// 13 when it starts, a "Started" text, one progress text per file in list order, then "Done " and
// status 15, or status 14 when it was stopped.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/core/NotificationDecoder.h"

namespace qsctl
{

enum class ShredRunEnd
{
    Running,
    Finished, // (2000, 15): the results are stored
    Stopped,  // (2000, 14): a stopped run keeps no results
};

class ShredProgress
{
public:
    explicit ShredProgress(std::vector<std::wstring> paths) : m_paths(std::move(paths)) {}

    // Takes one notification; other tools' codes and events change nothing.
    ShredRunEnd Apply(const qs::Notification& notification);

    ShredRunEnd End() const noexcept { return m_end; }
    // The shredder said the run started.
    bool Started() const noexcept { return m_started; }
    int Percent() const noexcept { return m_percent; }
    // The files the shredder has reported done.
    std::size_t Processed() const noexcept { return m_processed; }
    // The file being shredded now; empty before the start and after the last.
    std::wstring_view Current() const noexcept;

private:
    std::vector<std::wstring> m_paths;
    ShredRunEnd m_end = ShredRunEnd::Running;
    bool m_started = false; // status 13 or the "Started" text arrived
    bool m_startTextSeen = false;
    int m_percent = 0;
    std::size_t m_processed = 0;
};

} // namespace qsctl
