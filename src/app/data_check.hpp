// The game reads its data from the working directory; started elsewhere it would show a black
// window and say nothing, and its Log.txt would take the place of a file of that name there.
#pragma once

// Whether the working directory holds all of the game's data folders; when it does not, says
// once on stderr which it lacks and how to start the game.
bool findGameData();
