// Waiting for a program a test has started.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>

// The exit code (128 + signal for a killed process), or nothing when it did not end in time (it
// is then killed). A limit of 0 ends a process still running and reaps one that has ended.
std::optional<int> waitForExit(pid_t pid, std::chrono::milliseconds limit);
