// The trace: one JSON object per iteration with the run's counters, the player, the enemies,
// the item spots and the sound calls of that iteration.
#pragma once

#include <string>
#include <vector>

#include "headless.hpp"

// The trace object of an iteration, one line without its line break; withState adds the door
// matrix and the rooms' cell kinds. calls are the kit calls of the iteration (only sound plays
// and stops are written).
std::string traceLine(int iteration, const std::vector<headless::KitCall>& calls, bool withState);
