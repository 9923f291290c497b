// A private Xvfb display for the windowed benchmarks.
#pragma once

#include <sys/types.h>

#include <string>

namespace bench {

struct XDisplay {
    std::string name;  // e.g. ":3"; empty when Xvfb did not start
    pid_t server = -1;
};

// Starts Xvfb on a free display (800x600, 24 bits); its output goes to the log file.
XDisplay startXvfb(const std::string& log);
void stopXvfb(XDisplay& display);

}  // namespace bench
