// Sound of the SDL backend: SDL_mixer when there is an audio device, a silent stand-in otherwise.
#pragma once

namespace sdl_sound {

// Opens the audio device; without one the game plays silent (logged, no error).
void start();
// Starts the plays that were waiting for their sound's decoding, once it is done; called with
// every presentation.
void startWaitingPlays();
// Stops and frees every sound and closes the audio device.
void end();

}  // namespace sdl_sound
