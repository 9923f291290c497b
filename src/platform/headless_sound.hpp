// The headless backend's sounds on their simulated clock.
#pragma once

namespace headless_sound {

// Moves the simulated clock on by one presentation (1/60 s).
void advanceClock();
// Forgets every sound and sets the clock back to 0.
void end();

}  // namespace headless_sound
