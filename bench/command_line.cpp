/*
 * Turns a benchmark's arguments into Options, then makes the chosen data folder the working one so
 * the relative paths each benchmark opens resolve there; readOptions runs before enterDataFolder.
 */
#include "command_line.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace bench {

Options readOptions(int argc, char** argv, const char* program, const char* countFlag, int defaultCount)
{
    // Defaults: the build's data folder, the caller's count, no check.
    Options options{program, DARKMAZE_DATA_DIR, defaultCount, false};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A flag with no value after it falls through to the usage line.
        if (arg == "--data" && i + 1 < argc) {
            options.data = argv[++i];
        } else if (arg == countFlag && i + 1 < argc) {
            // A count below 1, or text atoi cannot read (0), becomes 1, so at least one run
            // happens.
            options.count = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--check") {
            options.check = true;
        } else {
            std::fprintf(stderr, "usage: %s [--data DIR] [%s N] [--check]\n", program, countFlag);
            std::exit(2);
        }
    }
    return options;
}

bool enterDataFolder(const Options& options)
{
    if (chdir(options.data.c_str()) == 0) return true;
    std::fprintf(stderr, "%s: no data folder at %s (build darkmaze-assets first)\n", options.program.c_str(),
                 options.data.c_str());
    return false;
}

}  // namespace bench
