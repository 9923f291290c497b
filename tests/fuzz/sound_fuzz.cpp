// Arbitrary bytes as a sound file: through the kit's sound loader, then played once and looped,
// asked about while the simulated clock runs on, and stopped.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "headless.hpp"
#include "headless_sound.hpp"
#include "kit.hpp"

namespace fs = std::filesystem;

namespace {

const char* const kSoundPath = "Music\\sound.ogg";
fs::path workDir;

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

}  // namespace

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
    headless_sound::releaseSounds();
    headless::takeCalls();
    return 0;
}
