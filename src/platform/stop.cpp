// The kit's way out when the game cannot go on, the same for every backend.
#include <cstdio>
#include <cstdlib>

#include "kit.hpp"
#include "kit_core.hpp"

void stopWithError(const char* message)
{
    const char* text = message != nullptr ? message : "";
    std::fprintf(stderr, "darkmaze: %s\n", text);
    kitcore::logLine("%s", text);
    endKit();
    std::exit(1);
}
