// Memos, the warp and the passage from floor to floor.
#pragma once

// Picks up every present memo on the player's cell.
void checkMemos();
// Takes the warp when the player stands on it holding the key.
void checkWarp();
// Draws the present memos of the player's room.
void drawMemos();
