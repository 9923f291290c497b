// Sound of the SDL backend: our own mixer on the audio device when there is one, a silent
// stand-in otherwise.
#pragma once

namespace sdl_sound {

// Opens the audio device; without one the game plays silent (logged, no error).
void start();
// Stops and frees every sound and closes the audio device.
void end();

}  // namespace sdl_sound
