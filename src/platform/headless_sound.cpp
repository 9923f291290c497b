// Sounds without an audio device: each file is decoded for real at load, so a broken file fails
// as it would with a sound card, and then sounds for its decoded length on a clock that moves
// 1/60 s with every presentation. A sound with no samples never sounds.
#include "headless_sound.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "kit.hpp"
#include "kit_core.hpp"
#include "sound_decode.hpp"
#include "sound_slots.hpp"

namespace {

constexpr std::int64_t kPresentationsPerSecond = 60;

struct Playback {
    bool started = false;
    bool looped = false;
    std::int64_t startedAt = 0;
};

struct Sound {
    std::string path;  // the game's path, for the call list
    std::int64_t frames = 0;
    long rate = 1;
    kitsound::BufferTurn turn;
    std::vector<Playback> playbacks;
};

std::vector<Sound> sounds;  // handle h is sounds[h - 1]
std::int64_t now = 0;  // presentations since the kit started

Sound* soundOf(int handle)
{
    if (handle < 1 || handle > static_cast<int>(sounds.size())) return nullptr;
    return &sounds[static_cast<std::size_t>(handle - 1)];
}

bool sounding(const Sound& sound, const Playback& playback)
{
    if (!playback.started || sound.frames == 0) return false;
    if (playback.looped) return true;
    // Still sounding while the samples played so far are fewer than the sound has.
    return (now - playback.startedAt) * sound.rate < sound.frames * kPresentationsPerSecond;
}

}  // namespace

namespace headless_sound {

void advanceClock() { ++now; }

void releaseSounds()
{
    sounds.clear();
    now = 0;
}

}  // namespace headless_sound

int loadSound(const char* path, int buffers, int /*option*/)
{
    if (path == nullptr) return -1;
    kitcore::recordCall("loadSound", path, 0);
    std::string file = kitcore::resolvePath(path);
    if (file.empty()) {
        kitcore::logLine("failed to load %s: no such file", path);
        return -1;
    }
    kitsound::DecodedSound decoded;
    std::string error = kitsound::decodeOgg(file, false, decoded);
    if (!error.empty()) {
        kitcore::logLine("failed to load %s: %s", path, error.c_str());
        return -1;
    }
    Sound sound{path, decoded.frames, decoded.rate, {kitsound::bufferCount(buffers), 0}, {}};
    sound.playbacks.resize(static_cast<std::size_t>(sound.turn.count));
    sounds.push_back(std::move(sound));
    return static_cast<int>(sounds.size());
}

// Always from the start: the game never resumes a stopped sound.
int playSound(int handle, int mode, int /*fromStart*/)
{
    Sound* sound = soundOf(handle);
    if (sound == nullptr || !kitsound::isPlayMode(mode)) return -1;
    kitcore::recordCall("play", sound->path.c_str(), mode);
    Playback& playback = sound->playbacks[static_cast<std::size_t>(sound->turn.take())];
    playback = Playback{true, mode == kPlayLoop, now};
    return 0;
}

int stopSound(int handle)
{
    Sound* sound = soundOf(handle);
    if (sound == nullptr) return -1;
    kitcore::recordCall("stop", sound->path.c_str(), 0);
    for (Playback& playback : sound->playbacks) playback = Playback{};
    return 0;
}

int isSoundPlaying(int handle)
{
    const Sound* sound = soundOf(handle);
    if (sound == nullptr) return 0;
    for (const Playback& playback : sound->playbacks) {
        if (sounding(*sound, playback)) return 1;
    }
    return 0;
}
