// The command line every benchmark takes, [--data DIR] [--<count> N] [--check], and the data
// folder it runs in.
#pragma once

#include <string>

namespace bench {

struct Options {
    std::string program;  // the benchmark's name, for its messages
    std::string data;     // the data folder, by default the generated one
    int count = 0;        // how many runs, frames or iterations
    bool check = false;   // the exit code is 1 when a goal is missed
};

// Reads the command line; countFlag names the count (e.g. "--runs"). Anything else prints the
// usage line and ends the program with code 2.
Options readOptions(int argc, char** argv, const char* program, const char* countFlag, int defaultCount);

// Makes the data folder the working folder; false, after saying so, when there is none.
bool enterDataFolder(const Options& options);

}  // namespace bench
