/*
 * Puts the player at rest on room 0's top-left cell, facing down, with two batteries and light 1.
 */
#include "new_game.hpp"

#include "directions.hpp"
#include "game_data.hpp"

void resetGame()
{
    playerRoom = 0;
    playerCol = 0;
    playerRow = 0;
    playerDx = 0;
    playerDy = 0;
    playerFacing = DirDown;
    playerMoving = 0;
    playerStepStart = 0;
    playerOffsetX = 0;
    playerOffsetY = 0;
    timeCount = 0;
    lightLevel = 1;
    hasKey = 0;
    batteryCount = 2;
    memoCount = 0;
}
