// One playback buffer of a sound for the audio device: the sound decoded a piece at a time as it
// plays and converted to the device's format by SDL, so no sound is ever held decoded whole.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound_decode.hpp"

namespace kitsound {

struct DeviceFormat {
    int rate = 0;
    SDL_AudioFormat format = 0;
    int channels = 0;
};

struct AudioStreamFree {
    void operator()(SDL_AudioStream* stream) const { SDL_FreeAudioStream(stream); }
};

struct Playback {
    OggDecoderPtr decoder;
    std::unique_ptr<SDL_AudioStream, AudioStreamFree> stream;
    std::vector<std::int16_t> piece;  // decoded samples on their way into the stream
    int channels = 0;
    bool looped = false;
    bool decodedAll = false;   // the last samples are in the stream, which has been flushed
    bool roundHeard = false;   // a loop's round gave samples, so starting another is no endless spin
};

// Opens a playback of a sound that measureOgg accepted with these facts (bytes' storage must
// outlive it), ready to play from the start once. Returns the empty string on success, else why not.
std::string openPlayback(const std::vector<unsigned char>& bytes, const SoundFacts& facts, const DeviceFormat& to,
                         Playback& playback);

// Sets the playback back to the sound's first sample, played once or looped; false when it cannot.
bool restart(Playback& playback, bool looped);

// Writes up to count bytes of the sound, in the device's format, to out: how many, fewer only when
// a single play has come to its end; -1 when the sound's data turn out broken.
int pull(Playback& playback, Uint8* out, int count);

}  // namespace kitsound
