// One run of a windowed program under the benchmark's X display, with present_stamps preloaded:
// when each presentation came, what the program cost on a steady stretch and its peak memory.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct WindowedPlan {
    std::string program;                // started with our environment and the stamps' variables
    std::filesystem::path folder;       // the working folder; the program's output goes to output.txt
    std::string stamps;                 // the present_stamps library
    double settleSeconds = 1.5;         // after the first presentation, before the steady stretch
    double steadySeconds = 5;           // the steady stretch that is measured
    std::function<void()> afterSteady;  // e.g. a walk, before the program is asked to end
};

struct WindowedRun {
    bool clean = false;               // presented, and ended with code 0 when asked with SIGTERM
    double firstFrameMs = 0;          // process start to the end of the first presentation
    double steadyCpuPercent = 0;      // of one core, all the program's threads, on the steady stretch
    std::vector<double> intervalsMs;  // between presentations on the steady stretch
    double peakMegabytes = 0;         // peak resident size over the whole run
};

WindowedRun runWindowed(const WindowedPlan& plan);

}  // namespace bench
