// Random placement of the player, the items and the enemies on a new floor.
#pragma once

void placePlayer();
void placeKey();
void placeWarp();
void placeBattery();
void placeEnemies();
void placeMemos();
// The six in the floor set-up's order: each relies on the rooms the ones before it chose.
void placeEverything();
