// The key, the battery, the memos and the warp: picking them up, drawing them, and the passage
// from floor to floor.
#pragma once

// Takes the key when the player stands on it.
void pickUpKey();
// Takes the battery when the player stands on it.
void pickUpBattery();
// Picks up every present memo on the player's cell.
void checkMemos();
// Takes the warp when the player stands on it holding the key.
void checkWarp();
// Draws the present key, the warp and the present battery of the player's room.
void drawItems();
// Draws the present memos of the player's room.
void drawMemos();
