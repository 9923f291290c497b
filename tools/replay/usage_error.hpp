// A bad command line or an unusable input file: the driver says why in one line and exits 2.
#pragma once

#include <stdexcept>

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
