// Sounds through SDL_mixer. Every file is decoded by our own Ogg decoder (the same as the headless
// backend's, so both refuse the same files) and converted once to the device's format. Each
// playback buffer of a sound is a mixer channel of its own.
//
// Loading reads the file's headers at once (a missing, empty or foreign file fails there) and
// decodes the rest on a thread of its own, so long music does not hold up the start. A sound asked
// to play before its decoding is done counts as sounding at once and starts from its start as soon
// as its samples are there: the game never waits for a decoder, so its pace holds. A file whose
// data turn out broken only then acts from that moment like a failed load (silent, never playing),
// and Log.txt names it.
//
// Without an audio device the game plays silent: the headers give a sound's length, and a sound
// then counts as sounding for that length of real time (a looped one until stopped), so the game
// asks and answers as it would with a sound card.
#include "sdl_sound.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "kit.hpp"
#include "kit_core.hpp"
#include "sound_decode.hpp"
#include "sound_slots.hpp"

namespace {

struct DeviceFormat {
    bool open = false;
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
};

// What a decoding thread makes of a file.
struct Prepared {
    std::string error;
    std::vector<Uint8> samples;  // in the device's format
};

struct ChunkFree {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};

struct SilentPlayback {
    bool looped = false;
    std::uint64_t endsAt = 0;  // milliseconds; 0 when not sounding
};

struct Sound {
    std::string path;
    std::int64_t lengthMs = 0;
    std::future<Prepared> pending;  // with a device, until the decoding has been collected
    bool usable = true;             // false once its data turned out broken
    Prepared ready;
    std::unique_ptr<Mix_Chunk, ChunkFree> chunk;  // plays ready.samples
    kitsound::BufferTurn turn;
    std::vector<int> channels;           // with a device
    std::vector<int> waiting;            // with a device: each buffer's play mode asked before the samples came, or 0
    std::vector<SilentPlayback> silent;  // without one
};

DeviceFormat device;
int channelsInUse = 0;
std::vector<Sound> sounds;  // handle h is sounds[h - 1]

// Moves what the stream has converted so far to the end of out; false on failure.
bool drain(SDL_AudioStream* stream, std::vector<Uint8>& out)
{
    int ready = SDL_AudioStreamAvailable(stream);
    std::size_t old = out.size();
    out.resize(old + static_cast<std::size_t>(ready));
    return SDL_AudioStreamGet(stream, out.data() + old, ready) == ready;
}

// Converts decoded samples to the device's format a piece at a time; the empty string on success.
std::string convert(const kitsound::DecodedSound& decoded, const DeviceFormat& to, std::vector<Uint8>& out)
{
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(decoded.channels),
                                                 static_cast<int>(decoded.rate), to.format,
                                                 static_cast<Uint8>(to.channels), to.rate);
    if (stream == nullptr) return SDL_GetError();
    constexpr std::size_t kPiece = 1 << 16;  // samples
    bool fine = true;
    for (std::size_t first = 0; fine && first < decoded.pcm.size(); first += kPiece) {
        auto bytes = static_cast<int>(std::min(kPiece, decoded.pcm.size() - first) * sizeof(std::int16_t));
        fine = SDL_AudioStreamPut(stream, decoded.pcm.data() + first, bytes) == 0 && drain(stream, out);
    }
    fine = fine && SDL_AudioStreamFlush(stream) == 0 && drain(stream, out);
    std::string error = fine ? "" : SDL_GetError();
    SDL_FreeAudioStream(stream);
    return error;
}

// Milliseconds of a sound's samples; lengths beyond any real file saturate.
std::int64_t millisecondsOf(std::int64_t frames, long rate)
{
    constexpr std::int64_t kLongest = std::numeric_limits<std::int64_t>::max() / 4;
    std::int64_t seconds = frames / rate;
    if (seconds > kLongest / 1000) return kLongest;
    return seconds * 1000 + frames % rate * 1000 / rate;
}

// Runs on a decoding thread: touches nothing shared.
Prepared prepare(std::vector<unsigned char> bytes, DeviceFormat to)
{
    Prepared prepared;
    kitsound::DecodedSound decoded;
    prepared.error = kitsound::decodeOgg(bytes, decoded);
    if (prepared.error.empty()) prepared.error = convert(decoded, to, prepared.samples);
    return prepared;
}

// Gives a sound its mixer channels, growing the mixer as sounds come.
void reserveChannels(Sound& sound)
{
    for (int i = 0; i < sound.turn.count; ++i) sound.channels.push_back(channelsInUse++);
    if (Mix_AllocateChannels(-1) < channelsInUse) Mix_AllocateChannels(channelsInUse);
}

int startOnChannel(const Sound& sound, int channel, int mode)
{
    if (!sound.chunk) return 0;  // no samples: nothing to hear
    return Mix_PlayChannel(channel, sound.chunk.get(), mode == kPlayLoop ? -1 : 0) == channel ? 0 : -1;
}

// Gives the decoded samples to the mixer and starts the plays that waited for them.
void makePlayable(Sound& sound)
{
    if (sound.ready.error.empty() && !sound.ready.samples.empty()) {
        auto length = static_cast<Uint32>(sound.ready.samples.size());
        sound.chunk.reset(Mix_QuickLoad_RAW(sound.ready.samples.data(), length));
        if (!sound.chunk) sound.ready.error = Mix_GetError();
    }
    if (!sound.ready.error.empty()) {
        kitcore::logLine("failed to load %s: %s", sound.path.c_str(), sound.ready.error.c_str());
        sound.usable = false;
        return;
    }
    for (std::size_t buffer = 0; buffer < sound.waiting.size(); ++buffer) {
        if (sound.waiting[buffer] != 0) startOnChannel(sound, sound.channels[buffer], sound.waiting[buffer]);
    }
    sound.waiting.clear();
}

// Takes over the decoded sound once it is there, waiting for it when wait is set.
void collect(Sound& sound, bool wait)
{
    if (!sound.pending.valid()) return;
    if (!wait && sound.pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    sound.ready = sound.pending.get();
    makePlayable(sound);
}

Sound* soundOf(int handle)
{
    if (handle < 1 || handle > static_cast<int>(sounds.size())) return nullptr;
    return &sounds[static_cast<std::size_t>(handle - 1)];
}

// The sound unless its data turned out broken, else nothing.
Sound* usableSound(int handle)
{
    Sound* sound = soundOf(handle);
    if (sound == nullptr) return nullptr;
    collect(*sound, false);
    return sound->usable ? sound : nullptr;
}

int playOnDevice(Sound& sound, int mode)
{
    auto buffer = static_cast<std::size_t>(sound.turn.take());
    if (sound.pending.valid()) {
        sound.waiting[buffer] = mode;
        return 0;
    }
    return startOnChannel(sound, sound.channels[buffer], mode);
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
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        kitcore::logLine("cannot open the audio device (%s): playing silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_QuerySpec(&device.rate, &device.format, &device.channels);
    device.open = true;
    kitcore::logLine("audio driver: %s, %d Hz, %d channels", SDL_GetCurrentAudioDriver(), device.rate,
                     device.channels);
}

void startWaitingPlays()
{
    for (Sound& sound : sounds) collect(sound, false);
}

void end()
{
    if (device.open) Mix_HaltChannel(-1);
    for (Sound& sound : sounds) {
        sound.waiting.clear();  // nothing starts any more
        collect(sound, true);
    }
    sounds.clear();
    channelsInUse = 0;
    if (device.open) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    device = DeviceFormat{};
}

}  // namespace sdl_sound

int loadSound(const char* path, int buffers, int /*option*/)
{
    if (path == nullptr) return -1;
    kitcore::recordCall("loadSound", path, 0);
    std::vector<unsigned char> bytes;
    kitsound::DecodedSound measured;
    if (!kitsound::loadSoundFile(path, bytes, measured)) return -1;
    Sound sound;
    sound.path = path;
    sound.lengthMs = millisecondsOf(measured.frames, measured.rate);
    sound.turn = {kitsound::bufferCount(buffers), 0};
    if (device.open) {
        reserveChannels(sound);
        sound.waiting.assign(static_cast<std::size_t>(sound.turn.count), 0);
        sound.pending = std::async(std::launch::async, prepare, std::move(bytes), device);
    } else {
        sound.silent.resize(static_cast<std::size_t>(sound.turn.count));
    }
    sounds.push_back(std::move(sound));
    return static_cast<int>(sounds.size());
}

// Always from the start: the game never resumes a stopped sound.
int playSound(int handle, int mode, int /*fromStart*/)
{
    Sound* sound = usableSound(handle);
    if (sound == nullptr || !kitsound::isPlayMode(mode)) return -1;
    kitcore::recordCall("play", sound->path.c_str(), mode);
    return device.open ? playOnDevice(*sound, mode) : playSilent(*sound, mode);
}

// A broken sound never played, so there is nothing to stop.
int stopSound(int handle)
{
    if (soundOf(handle) == nullptr) return -1;
    Sound* sound = usableSound(handle);
    if (sound == nullptr) return 0;
    kitcore::recordCall("stop", sound->path.c_str(), 0);
    for (int channel : sound->channels) Mix_HaltChannel(channel);
    for (int& mode : sound->waiting) mode = 0;
    for (SilentPlayback& playback : sound->silent) playback = {};
    return 0;
}

int isSoundPlaying(int handle)
{
    const Sound* sound = usableSound(handle);
    if (sound == nullptr) return 0;
    for (int mode : sound->waiting) {
        if (mode != 0) return 1;
    }
    for (int channel : sound->channels) {
        if (Mix_Playing(channel) != 0) return 1;
    }
    std::uint64_t now = SDL_GetTicks64();
    for (const SilentPlayback& playback : sound->silent) {
        if (playback.endsAt != 0 && (playback.looped || now < playback.endsAt)) return 1;
    }
    return 0;
}
