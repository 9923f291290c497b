// What every benchmark prints: a figure beside its floor (the physical limit measured in the same
// process) and their ratio, and the medians and percentiles the figures are made of.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start);
double nanosecondsSince(Clock::time_point start);

// The value below which the given fraction of the values lie (0.5: the median).
double percentile(std::vector<double> values, double fraction);

struct Figure {
    std::string name;       // what was measured, e.g. "start-up, median of 20"
    double value = 0;
    std::string unit;       // e.g. "ms"
    std::string floorName;  // what the floor is, e.g. "a trivial program's start"
    double floor = 0;       // in the same unit
    std::string goal;       // e.g. "under 150 ms"
    bool met = false;
};

// One line: the figure, its floor, their ratio, the goal and whether it is met.
void print(const Figure& figure);

}  // namespace bench
