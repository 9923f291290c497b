// The game's entry: start-up, the main loop and the end.
#pragma once

// Runs the whole game until the window is closed; the process's exit code (non-zero when the kit could not start).
int gameMain();
