// The game started on the headless kit the way it starts at launch, for the benchmarks that
// time its rules.
#pragma once

namespace bench {

// Seeds the headless kit, starts it and loads the game's data up to a new game; ends the program
// with code 1 when the kit does not start.
void startHeadlessGame();

}  // namespace bench
