// The pace of presentations of the SDL backend: 60 a second on every display.
#pragma once

#include <cstdint>

namespace sdl_pace {

// Starts the clock; withVsync when presentations wait for a vertical blank (at a whole multiple of 60 Hz).
void start(bool withVsync);
// Sleeps (on CLOCK_MONOTONIC) until the deadline of the presentation just made (n/60 s after start for the n-th),
// then sets the next one; after a stall of more than four frames it counts again from now.
void waitForDeadline();
// Seconds since start.
double secondsSinceStart();

}  // namespace sdl_pace
