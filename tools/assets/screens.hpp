// The full-screen pictures (640x480, drawn opaque) and the small window picture.
#pragma once

#include "image.hpp"

// The title: the game's name over a dark maze lit by a torch; the prompt's corner left dark.
Image titleScreen();
// Game over: dark red, with a pale plaque where the blue prompt is written.
Image gameOverScreen();
// The clear screen: dawn over the hills; the prompt's corner left dark.
Image happyEndScreen();
// A small emblem (loaded by the game, never drawn).
Image windowPicture();
