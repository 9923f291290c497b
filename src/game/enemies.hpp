// The three enemies: wandering and chasing steps, drawing and contact with the player.
#pragma once

#include "game_data.hpp"

// Chooses and advances every enemy's step.
void moveEnemies();
// Draws the active enemies of the player's room.
void drawEnemies();
// Ends the run for every active enemy on the player's cell.
void checkEnemyContact();
// Puts an enemy at rest on its cell (a new floor).
void putEnemyAtRest(Enemy& enemy);
