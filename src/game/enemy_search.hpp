// The enemies' search for the player within three steps.
#pragma once

// Sets chasing and chaseDir of each enemy in the player's room that reaches the player in 1 to 3 steps.
void seekPlayer();
