#pragma once
// Elapsed wall-clock time from the performance counter, and the median of repeated figures.
#include <windows.h>

#include <vector>

namespace bench
{

class Stopwatch
{
public:
    Stopwatch() noexcept { ::QueryPerformanceCounter(&m_start); }
    double Seconds() const noexcept;

private:
    LARGE_INTEGER m_start;
};

// The middle value (the mean of the two middle ones for an even count); 0 for none.
double Median(std::vector<double> values);

} // namespace bench
