// The game reads its data from the working directory; started elsewhere it would show a black
// window and say nothing.
#pragma once

// Says once on stderr which of the data folders the working directory lacks and how to start
// the game; says nothing when all are there.
void warnWithoutGameData();
