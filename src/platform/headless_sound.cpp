// Sounds without an audio device: each file's headers are read at load, so a file a sound card
// would refuse fails here too, and its length is the sample count its stream states (what a
// decoder hands out), so nothing is decoded. A played sound then sounds for that length on a
// clock that moves 1/60 s with every presentation. A sound with no samples never sounds.
#include "headless_sound.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "backend.hpp"
#include "kit.hpp"
#include "kit_core.hpp"
#include "sound_decode.hpp"
#include "sound_slots.hpp"

namespace {

struct Playback {
    bool started = false;
    bool looped = false;
    std::int64_t startedAt = 0;
};

struct Sound {
    std::string path;  // the game's path, for the call list
    std::int64_t lasting = 0;  // presentations a single play sounds
    kitsound::BufferTurn turn;
    std::vector<Playback> playbacks;
};

std::vector<Sound> sounds;  // handle h is sounds[h - 1]
std::int64_t now = 0;  // presentations since the kit started

// The fewest presentations n with n * rate >= frames * 60: a play still sounds in a presentation
// that begins before its last sample has played.
std::int64_t presentationsLasting(std::int64_t frames, long rate)
{
    std::int64_t rest = frames % rate;
    return frames / rate * kPresentationRate + (rest * kPresentationRate + rate - 1) / rate;
}

bool sounding(const Sound& sound, const Playback& playback)
{
    if (!playback.started || sound.lasting == 0) return false;
    return playback.looped || now - playback.startedAt < sound.lasting;
}

}  // namespace

namespace headless_sound {

void advanceClock() { ++now; }

void end()
{
    sounds.clear();
    kitsound::forgetLoadedSounds();
    now = 0;
}

}  // namespace headless_sound

// Only the length is kept: nothing is ever decoded.
int kitcore::keepSound(const char* path, std::vector<unsigned char> /*bytes*/, const kitsound::SoundFacts& facts,
                       int buffers)
{
    Sound sound{path, presentationsLasting(facts.frames, facts.rate), {buffers, 0}, {}};
    sound.playbacks.resize(static_cast<std::size_t>(buffers));
    sounds.push_back(std::move(sound));
    return static_cast<int>(sounds.size());
}

// Always from the start: the game never resumes a stopped sound.
int playSound(int handle, int mode, int /*fromStart*/)
{
    Sound* sound = kitsound::soundOf(sounds, handle);
    if (sound == nullptr || !kitsound::isPlayMode(mode)) return -1;
    kitcore::recordCall("play", sound->path.c_str(), mode);
    Playback& playback = sound->playbacks[static_cast<std::size_t>(sound->turn.take())];
    playback = Playback{true, mode == kPlayLoop, now};
    return 0;
}

int stopSound(int handle)
{
    Sound* sound = kitsound::soundOf(sounds, handle);
    if (sound == nullptr) return -1;
    kitcore::recordCall("stop", sound->path.c_str(), 0);
    for (Playback& playback : sound->playbacks) playback = Playback{};
    return 0;
}

int isSoundPlaying(int handle)
{
    const Sound* sound = kitsound::soundOf(sounds, handle);
    if (sound == nullptr) return 0;
    for (const Playback& playback : sound->playbacks) {
        if (sounding(*sound, playback)) return 1;
    }
    return 0;
}
