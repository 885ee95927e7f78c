#pragma once

// What the stage's benchmarks share: timing one piece of work and the figures of many.
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace stagebench {

struct Figures
{
    double median, p10, p90, p99;
};

inline Figures figures(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const auto at = [&](double q) { return times[size_t(q * (times.size() - 1))]; };
    return { at(0.5), at(0.1), at(0.9), at(0.99) };
}

inline void print(const char *name, const Figures &f)
{
    std::printf("  %-28s median %8.3f ms  (p10 %.3f, p90 %.3f)  p99 %8.3f ms\n", name, f.median,
                f.p10, f.p90, f.p99);
}

// Milliseconds.
inline double timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace stagebench
