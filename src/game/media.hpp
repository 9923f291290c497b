// The game's pictures and sounds, loaded once at start-up.
#pragma once

// Loads the 23 picture files in their fixed order into the picture and mask handles.
void loadImages();
// Loads the 10 sound files in their fixed order into the sound handles.
void loadSounds();
