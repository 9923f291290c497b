// The values of a new run.
#pragma once

// Writes the new-game values of the player's record and the run's counters (not gameState or floorIndex).
void resetGame();
