#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What every benchmark here prints: figures as a median with their spread, and the machine's
// load, which other work on a shared machine moves.
namespace benchfigures {

// Nanoseconds on the steady clock, which every process of the machine shares.
std::int64_t nowNs();
// Nanoseconds of processor time this process's threads have had: on a loaded machine it leaves
// out the turns of other processes, which wall times take in by chance.
std::int64_t processCpuNs();

// Milliseconds a piece of work took on the steady clock and of this process's processor time.
struct Spent
{
    double wallMs;
    double cpuMs;
};
Spent spent(const std::function<void()> &work);

struct Spread
{
    std::size_t count = 0;
    double median = 0;
    double p25 = 0;
    double p75 = 0;
    double min = 0;
    double max = 0;
};
Spread spread(std::vector<double> values);
// The value below which that share (0 to 1) of the values lie, interpolated.
double percentile(std::vector<double> values, double share);
// "median 12.3 ms (IQR 11.0–13.1, range 10.2–15.0, n 10)".
std::string describe(const Spread &figure, const char *unit, int decimals = 1);
// The load averages of /proc/loadavg and the processors online, to print before and after.
std::string machineLoad();
// This process's resident size in MiB, from /proc/self/statm; 0 when it cannot be read.
double residentMb();

} // namespace benchfigures
