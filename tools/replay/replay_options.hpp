// The driver's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "iteration_list.hpp"

struct ReplayOptions {
    std::string dataDir = ".";
    std::uint64_t seed = 1;
    int iterations = 600;
    std::string keysFile;                    // empty: no keys; "-": standard input
    std::string shotsDir;                    // empty: no shots
    std::optional<IterationList> shotAt;     // unset: the last iteration
    std::string traceFile;                   // empty: no trace; "-": standard output
    IterationList stateAt;
    bool help = false;
};

inline constexpr const char* kUsage =
    "usage: darkmaze-replay [--data DIR] [--seed N] [--iterations N] [--keys FILE]\n"
    "                       [--shots DIR] [--shot-at LIST] [--trace FILE] [--state-at LIST]\n";

// Reads the options (each "--name value" or "--name=value"); throws UsageError.
ReplayOptions parseReplayOptions(int argc, char** argv);
