// What must hold in every iteration of a run, checked line by line over a trace that carries
// the door matrix and room kinds in every line.
#pragma once

#include <string>

#include "trace_line.hpp"

class TraceRules {
public:
    // The first rule the line breaks, given the lines before it; empty when it breaks none.
    std::string check(const TraceLine& line);

private:
    TraceLine previous_;
    bool started_ = false;
};
