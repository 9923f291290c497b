// The four pieces of music, as finished tracks ready for encoding.
#pragma once

#include "synth.hpp"

// Played once on the title: an eerie music-box tune over dark strings, about 48 seconds.
Track titleMusic();
// The dungeon's loop of about a minute in three parts: drones, a heartbeat, a creeping bass and
// far bells; ends where it starts.
Track dungeonMusic();
// The game-over loop: slow organ chords and a falling bell line.
Track gameOverMusic();
// The clear screen's loop: a warm harp, strings and flute at daybreak.
Track happyEndMusic();

// Length in seconds of the loops above (their tracks are exactly this long).
double dungeonLoopSeconds();
double gameOverLoopSeconds();
double happyEndLoopSeconds();
