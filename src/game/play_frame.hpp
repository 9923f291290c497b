// One frame of play and the status panel.
#pragma once

// The handler of the Playing state: reads keys, moves everyone, picks up, draws, counts the frame.
void playFrame();
