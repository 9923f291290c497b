// The fixed layers of the play screen: doorways, room tiles, darkness and minimap.
#pragma once

// Draws a room's floor and wall tiles.
void drawRoom(int room);
// Draws the floor tile in each doorway of the player's room.
void drawDoorways();
// Covers the play area in black except the spot of light around the player.
void drawDarkness();
// Draws the minimap and the yellow disc on the player's room.
void drawMinimap();
