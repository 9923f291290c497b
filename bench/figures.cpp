/*
 * Times intervals on the steady clock and turns samples into the one-line figures benchmarks
 * print; percentile picks one sample, print sets a figure beside its floor.
 */
#include "figures.hpp"

#include <algorithm>
#include <cstdio>

namespace bench {

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double nanosecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank below, no interpolation: 5 values at 0.99 give index floor(3.96) = 3, the
    // second largest.
    auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

void print(const Figure& figure)
{
    // A zero floor prints a ratio of 0 rather than dividing by it.
    double ratio = figure.floor > 0 ? figure.value / figure.floor : 0;
    std::printf("%-34s %10.3f %-3s | floor %10.3f %-3s (%s) | ratio %7.2f | goal %s: %s\n", figure.name.c_str(),
                figure.value, figure.unit.c_str(), figure.floor, figure.unit.c_str(), figure.floorName.c_str(), ratio,
                figure.goal.c_str(), figure.met ? "met" : "MISSED");
    std::fflush(stdout);
}

}  // namespace bench
