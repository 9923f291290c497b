// Arbitrary bytes as a sound file, through both backends' paths: the kit's sound loader (played
// once and looped, asked about while the simulated clock runs on, and stopped), and a playback
// opened as the SDL backend opens one when a sound plays (which builds the Vorbis decoder), then
// decoded and converted to an audio device's format as its mixer does, played once and looped
// for a few seconds in callback-sized pieces.
//
// Mutations keep the Ogg pages whole: after libFuzzer changes the bytes, every page gets the
// checksum of its new bytes, or the Ogg layer would drop each changed page before the decoder
// saw it.
#include <SDL.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "headless.hpp"
#include "headless_sound.hpp"
#include "kit.hpp"
#include "ogg_pages.hpp"
#include "sound_decode.hpp"
#include "sound_playback.hpp"

namespace fs = std::filesystem;

namespace {

const char* const kSoundPath = "Music\\sound.ogg";
fs::path workDir;

// Devices with and without a change of rate, channels and sample format.
const kitsound::DeviceFormat kDevices[] = {{44100, AUDIO_S16SYS, 2}, {48000, AUDIO_F32SYS, 6}};
constexpr int kCallbackFrames = 1024;
constexpr int kMostCallbacks = 200;  // about four seconds a play

void removeWorkDir() { fs::remove_all(workDir); }

void check(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "sound fuzz: %s\n", what);
    std::abort();
}

void writeSound(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen("Music/sound.ogg", "wb");
    check(file != nullptr, "cannot write the sound file");
    check(size == 0 || std::fwrite(data, 1, size, file) == size, "cannot write the sound file");
    std::fclose(file);
}

// The headless backend: load, play, ask, stop. Whether it took the sound.
bool throughTheKit()
{
    int sound = loadSound(kSoundPath, 3, -1);
    check(sound > 0 || sound == -1, "a sound handle that is neither valid nor -1");
    for (int mode : {kPlayOnce, kPlayOnce, kPlayOnce, kPlayOnce, kPlayLoop}) {
        int played = playSound(sound, mode, 1);
        check(sound > 0 ? played == 0 : played == -1, "play answers against its handle");
        check(sound > 0 || isSoundPlaying(sound) == 0, "a failed sound says it is playing");
        presentFrame();
    }
    stopSound(sound);
    check(isSoundPlaying(sound) == 0, "a stopped sound says it is playing");
    // Handles are never freed while the kit runs; drop them all so the store does not grow.
    headless_sound::end();
    headless::takeCalls();
    return sound > 0;
}

// The SDL backend's mixer for one device: a play once, then a loop, each pulled a callback's
// worth at a time.
void throughTheMixer(const std::vector<unsigned char>& bytes, const kitsound::SoundFacts& facts,
                     const kitsound::DeviceFormat& device)
{
    kitsound::Playback playback;
    if (!kitsound::openPlayback(bytes, facts, device, playback).empty()) return;
    const int count = kCallbackFrames * SDL_AUDIO_BITSIZE(device.format) / 8 * device.channels;
    std::vector<Uint8> out(static_cast<std::size_t>(count));
    for (bool looped : {false, true}) {
        if (!kitsound::restart(playback, looped)) return;
        for (int callback = 0; callback < kMostCallbacks; ++callback) {
            int got = kitsound::pull(playback, out.data(), count);
            check(got <= count, "a pull gives more than was asked");
            if (got < count) break;
        }
    }
}

}  // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int /*seed*/)
{
    size = LLVMFuzzerMutate(data, size, maxSize);
    mendOggChecksums(data, size);
    return size;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    workDir = fs::temp_directory_path() / ("darkmaze-sound-fuzz-" + std::to_string(getpid()));
    fs::create_directories(workDir / "Music");
    fs::current_path(workDir);
    std::atexit(removeWorkDir);
    check(initKit() == 0, "the kit does not start");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    writeSound(data, size);
    bool loaded = throughTheKit();
    std::vector<unsigned char> bytes(data, data + size);
    kitsound::SoundFacts facts;
    bool measured = kitsound::measureOgg(bytes, facts).empty();
    check(loaded == measured, "the kit and the mixer disagree about a sound");
    if (!measured) return 0;
    for (const kitsound::DeviceFormat& device : kDevices) throughTheMixer(bytes, facts, device);
    return 0;
}
