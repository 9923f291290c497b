// The player: arrow keys, steps between cells, room changes at doorways and the walking sprite.
#pragma once

// Turns the arrow keys into a turn, a step request or a pass into the next room.
void readPlayerInput();
// Starts, advances or ends the player's 8-frame step.
void stepPlayer();
// Draws the player's sprite for its facing and the frame counter.
void drawPlayer();
// Ends any step under way without moving the player (a new floor).
void endPlayerStep();
