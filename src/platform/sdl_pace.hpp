// The pace of presentations of the SDL backend: 60 a second on every display.
#pragma once

#include <cstdint>

namespace sdl_pace {

// Starts the clock; withVsync when presentations already wait for a 60 Hz vertical blank.
void start(bool withVsync);
// Waits until the deadline of the presentation just made, then sets the next one.
void waitForDeadline();
// Seconds since start.
double secondsSinceStart();

}  // namespace sdl_pace
