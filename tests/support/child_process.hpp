// Programs a test starts: what each is given, where what it says goes, and waiting for its end.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct Spawn {
    std::vector<std::string> args{};     // the program first: a path, or a name looked for on the path
    std::vector<std::string> env{};      // its whole environment; empty: this process's
    std::filesystem::path folder = ".";  // its working directory
    std::string output{};                // file for its standard output and error; empty: /dev/null
    int passFd = -1;                     // handed to it as fd 3
    std::string errors{};                // when set, its standard error goes here rather than to output
    std::string input{};                 // file for its standard input; empty: /dev/null
    bool inputClosed = false;            // it starts with no standard input at all
    bool pipeOutput = false;             // its standard output goes to a pipe rather than to output
};

struct Child {
    pid_t pid = -1;     // -1: it did not start
    int outputFd = -1;  // the read end of its standard output's pipe when asked for, else -1
};

// Starts the program; it runs beside the test.
Child startChild(const Spawn& what);

// Starts the program; its process id, or -1.
pid_t spawn(const Spawn& what);

// Runs the program to its end: its exit code (128 + signal for a killed process), or -1 when it
// did not start.
int runToEnd(const Spawn& what);

// The exit code (128 + signal for a killed process), or nothing when it did not end in time (it
// is then killed). A limit of 0 ends a process still running and reaps one that has ended.
std::optional<int> waitForExit(pid_t pid, std::chrono::milliseconds limit);
