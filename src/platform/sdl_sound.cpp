// Sounds of the SDL backend. Every file is read and checked when it is loaded by the shared Ogg
// code (the same as the headless backend's, so both refuse the same files) and only its bytes are
// kept. With an audio device, our own mixer runs in SDL's audio callback: each playback buffer of
// a sound decodes it a piece at a time as it plays, SDL converts the piece to the device's format,
// and the buffers that sound are added up. No sound is held decoded, nothing is decoded ahead of
// its playing, and a play starts at once.
//
// A sound whose data turn out broken while it plays falls silent from that moment and acts from
// then on like a failed load (never playing again); Log.txt says it broke while playing.
//
// Without an audio device the game plays silent: the headers give a sound's length, and a sound
// then counts as sounding for that length of real time (a looped one until stopped), so the game
// asks and answers as it would with a sound card.
#include "sdl_sound.hpp"

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "backend.hpp"
#include "kit.hpp"
#include "kit_core.hpp"
#include "sound_decode.hpp"
#include "sound_playback.hpp"
#include "sound_slots.hpp"

namespace {

// The device asked for: CD rate, 16-bit stereo, 1024 samples a callback (23 ms).
constexpr int kAskedRate = 44100;
constexpr int kAskedChannels = 2;
constexpr Uint16 kCallbackFrames = 1024;

struct Buffer {
    kitsound::Playback playback;  // opened at the buffer's first play
    bool sounding = false;        // the audio callback clears it at a single play's end
};

struct SilentPlayback {
    bool looped = false;
    std::uint64_t endsAt = 0;  // milliseconds; 0 when not sounding
};

struct Sound {
    std::string path;
    kitsound::SoundFacts facts;
    std::int64_t lengthMs = 0;
    std::vector<unsigned char> bytes;  // with a device
    bool broken = false;               // its data turned out broken while it played
    bool brokenLogged = false;
    kitsound::BufferTurn turn;
    std::vector<Buffer> buffers;         // with a device
    std::vector<SilentPlayback> silent;  // without one
};

// Everything the audio callback touches is changed only while the device is locked.
SDL_AudioDeviceID deviceId = 0;
kitsound::DeviceFormat device;
Uint8 silence = 0;
std::vector<Uint8> scratch;  // one callback's worth of one buffer's samples
std::vector<Sound> sounds;   // handle h is sounds[h - 1]

// Holds the audio callback off for as long as it lives (nothing without a device).
struct DeviceLock {
    DeviceLock()
    {
        if (deviceId != 0) SDL_LockAudioDevice(deviceId);
    }
    ~DeviceLock()
    {
        if (deviceId != 0) SDL_UnlockAudioDevice(deviceId);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
};

void silenceAll(Sound& sound)
{
    for (Buffer& buffer : sound.buffers) buffer.sounding = false;
}

// Adds every sounding buffer, in the order of the sounds and their buffers, to the device's
// samples; runs on SDL's audio thread.
void mix(void* /*unused*/, Uint8* out, int count)
{
    std::memset(out, silence, static_cast<std::size_t>(count));
    if (static_cast<std::size_t>(count) > scratch.size()) return;
    for (Sound& sound : sounds) {
        for (Buffer& buffer : sound.buffers) {
            if (!buffer.sounding) continue;
            int got = kitsound::pull(buffer.playback, scratch.data(), count);
            if (got < 0) {
                sound.broken = true;
                silenceAll(sound);
                break;
            }
            SDL_MixAudioFormat(out, scratch.data(), device.format, static_cast<Uint32>(got), SDL_MIX_MAXVOLUME);
            if (got < count) buffer.sounding = false;
        }
    }
}

// Milliseconds of a sound's samples.
std::int64_t millisecondsOf(std::int64_t frames, long rate)
{
    return frames / rate * 1000 + frames % rate * 1000 / rate;
}

// Marks a sound that cannot play any more and names it in Log.txt, once.
void giveUp(Sound& sound, const char* why)
{
    {
        DeviceLock lock;
        sound.broken = true;
        silenceAll(sound);
    }
    if (sound.brokenLogged) return;
    sound.brokenLogged = true;
    kitcore::logLine("sound %s broke while playing: %s", sound.path.c_str(), why);
}

// The sound unless its data turned out broken, else nothing.
Sound* usableSound(int handle)
{
    Sound* sound = kitsound::soundOf(sounds, handle);
    if (sound == nullptr) return nullptr;
    bool broken = false;
    {
        DeviceLock lock;
        broken = sound->broken;
    }
    if (!broken) return sound;
    giveUp(*sound, "broken Vorbis data");
    return nullptr;
}

int playOnDevice(Sound& sound, int mode)
{
    Buffer& buffer = sound.buffers[static_cast<std::size_t>(sound.turn.take())];
    if (sound.facts.frames == 0) return 0;  // nothing to hear
    if (!buffer.playback.decoder) {
        // The callback leaves a buffer that never sounded alone.
        std::string error = kitsound::openPlayback(sound.bytes, sound.facts, device, buffer.playback);
        if (!error.empty()) {
            giveUp(sound, error.c_str());
            return -1;
        }
    }
    bool restarted = false;
    {
        DeviceLock lock;
        restarted = kitsound::restart(buffer.playback, mode == kPlayLoop);
        buffer.sounding = restarted;
    }
    if (restarted) return 0;
    giveUp(sound, "broken Vorbis data");
    return -1;
}

int playSilent(Sound& sound, int mode)
{
    SilentPlayback& playback = sound.silent[static_cast<std::size_t>(sound.turn.take())];
    playback = {mode == kPlayLoop, SDL_GetTicks64() + static_cast<std::uint64_t>(sound.lengthMs)};
    if (sound.lengthMs == 0) playback = {};
    return 0;
}

}  // namespace

namespace sdl_sound {

void start()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        kitcore::logLine("no audio device (%s): playing silent", SDL_GetError());
        return;
    }
    SDL_AudioSpec asked{};
    asked.freq = kAskedRate;
    asked.format = AUDIO_S16SYS;
    asked.channels = kAskedChannels;
    asked.samples = kCallbackFrames;
    asked.callback = mix;
    SDL_AudioSpec got{};
    deviceId = SDL_OpenAudioDevice(nullptr, 0, &asked, &got,
                                   SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (deviceId == 0) {
        kitcore::logLine("cannot open the audio device (%s): playing silent", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    device = {got.freq, got.format, got.channels};
    silence = got.silence;
    scratch.resize(got.size);
    SDL_PauseAudioDevice(deviceId, 0);
    kitcore::logLine("audio driver: %s, %d Hz, %d channels", SDL_GetCurrentAudioDriver(), device.rate,
                     device.channels);
}

void end()
{
    if (deviceId != 0) SDL_CloseAudioDevice(deviceId);
    sounds.clear();
    kitsound::forgetLoadedSounds();
    scratch = {};
    if (deviceId != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceId = 0;
    device = {};
}

}  // namespace sdl_sound

int kitcore::keepSound(const char* path, std::vector<unsigned char> bytes, const kitsound::SoundFacts& facts, int buffers)
{
    Sound sound;
    sound.path = path;
    sound.facts = facts;
    sound.bytes = std::move(bytes);
    sound.lengthMs = millisecondsOf(facts.frames, facts.rate);
    sound.turn = {buffers, 0};
    if (deviceId != 0) {
        sound.buffers.resize(static_cast<std::size_t>(sound.turn.count));
    } else {
        sound.bytes = {};
        sound.silent.resize(static_cast<std::size_t>(sound.turn.count));
    }
    DeviceLock lock;
    sounds.push_back(std::move(sound));
    return static_cast<int>(sounds.size());
}

// Always from the start: the game never resumes a stopped sound.
int playSound(int handle, int mode, int /*fromStart*/)
{
    Sound* sound = usableSound(handle);
    if (sound == nullptr || !kitsound::isPlayMode(mode)) return -1;
    kitcore::recordCall("play", sound->path.c_str(), mode);
    return deviceId != 0 ? playOnDevice(*sound, mode) : playSilent(*sound, mode);
}

// A broken sound never plays, so there is nothing to stop.
int stopSound(int handle)
{
    if (kitsound::soundOf(sounds, handle) == nullptr) return -1;
    Sound* sound = usableSound(handle);
    if (sound == nullptr) return 0;
    kitcore::recordCall("stop", sound->path.c_str(), 0);
    DeviceLock lock;
    silenceAll(*sound);
    for (SilentPlayback& playback : sound->silent) playback = {};
    return 0;
}

int isSoundPlaying(int handle)
{
    const Sound* sound = usableSound(handle);
    if (sound == nullptr) return 0;
    {
        DeviceLock lock;
        for (const Buffer& buffer : sound->buffers) {
            if (buffer.sounding) return 1;
        }
    }
    std::uint64_t now = SDL_GetTicks64();
    for (const SilentPlayback& playback : sound->silent) {
        if (playback.endsAt != 0 && (playback.looped || now < playback.endsAt)) return 1;
    }
    return 0;
}
