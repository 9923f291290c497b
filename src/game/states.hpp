// The handlers of the nine game states.
#pragma once

#include <cstdint>

// Runs the handler of one game state once; a value that names no state runs nothing.
void runStateHandler(std::int32_t state);

void handleFloorSetup();
void handlePlaying();
void handleCleared();
void handleTitle();
void handleTitleMusic();
void handleGameOver();
void handleMemoTaken();
void handleNewGame();
void handleCredits();
