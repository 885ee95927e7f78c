/*
 * Measures work on two clocks and condenses samples into printable figures. Clock readings are
 * integer nanoseconds and become milliseconds only as differences. The summaries take their
 * samples by value and sort that copy, then share one interpolating lookup, which relies on its
 * caller to have sorted them and ruled out an empty list.
 */
#include "benchfigures.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>

#include <unistd.h>

namespace benchfigures {

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t processCpuNs()
{
    timespec time {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return std::int64_t(time.tv_sec) * 1000000000 + time.tv_nsec;
}

Spent spent(const std::function<void()> &work)
{
    const std::int64_t wall = nowNs();
    const std::int64_t cpu = processCpuNs();
    work();
    // Braces evaluate left to right, so the wall clock is read first here, as it was at the start.
    return { double(nowNs() - wall) / 1e6, double(processCpuNs() - cpu) / 1e6 };
}

namespace {

// Needs sorted, non-empty values: with none, size() - 1 would wrap around. For ten values and a
// share of 0.25, place is 2.25, so the result lies a quarter of the way from sorted[2] to
// sorted[3].
double at(const std::vector<double> &sorted, double share)
{
    const double place = share * double(sorted.size() - 1);
    const std::size_t below = std::size_t(std::floor(place));
    // At a share of 1, below is already the last index, and the cap keeps above from running past
    // it.
    const std::size_t above = std::min(sorted.size() - 1, below + 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (place - double(below));
}

} // namespace

Spread spread(std::vector<double> values)
{
    Spread figure;
    figure.count = values.size();
    if (values.empty())
        return figure;
    std::sort(values.begin(), values.end());
    figure.median = at(values, 0.5);
    figure.p25 = at(values, 0.25);
    figure.p75 = at(values, 0.75);
    figure.min = values.front();
    figure.max = values.back();
    return figure;
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return at(values, share);
}

std::string describe(const Spread &figure, const char *unit, int decimals)
{
    char text[256];
    // An empty unit drops its leading space too.
    std::snprintf(text, sizeof text, "median %.*f%s%s (IQR %.*f–%.*f, range %.*f–%.*f, n %zu)",
                  decimals, figure.median, *unit ? " " : "", unit, decimals, figure.p25, decimals,
                  figure.p75, decimals, figure.min, decimals, figure.max, figure.count);
    return text;
}

std::string machineLoad()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    if (!(file >> one >> five >> fifteen))
        return "load unknown";
    return "load " + one + " " + five + " " + fifteen + " on "
        + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " processors";
}

double residentMb()
{
    std::ifstream file("/proc/self/statm");
    double total = 0, resident = 0;
    if (!(file >> total >> resident))
        return 0;
    // The file counts pages: 2560 resident pages of 4096 bytes make 10 MiB.
    return resident * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace benchfigures
