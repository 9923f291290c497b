// The generated sounds read back through the kit: each loads, sounds for a fitting time, stays
// below full scale, and the loops join up without a click.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "generated_data.hpp"
#include "headless.hpp"
#include "kit.hpp"
#include "whole_sound.hpp"

namespace {

// Seconds a sound played once sounds for on the headless kit's clock of 60 presentations a second.
double playedSeconds(int handle)
{
    playSound(handle, kPlayOnce, 1);
    int presentations = 0;
    while (isSoundPlaying(handle) == 1 && presentations < 60 * 600) {
        presentFrame();
        ++presentations;
    }
    return presentations / 60.0;
}

struct SoundCase {
    const char* path;
    double minSeconds, maxSeconds;
    bool loops;
};

const SoundCase kSounds[] = {
    {"Music\\title.ogg", 30.0, 60.0, false},         {"Music\\dungeonnormal.ogg", 15.0, 40.0, true},
    {"Music\\gameover2.ogg", 8.0, 40.0, true},       {"Music\\happyend.ogg", 8.0, 40.0, true},
    {"Music\\鍵ゲット.ogg", 0.3, 2.0, false},        {"Music\\電池取得.ogg", 0.3, 2.0, false},
    {"Music\\ドア＋足音.ogg", 0.3, 2.0, false},      {"Music\\memo.ogg", 0.3, 2.0, false},
    {"Music\\doorclose.ogg", 0.3, 2.0, false},       {"Music\\食われる.ogg", 0.3, 2.0, false},
};

// The samples of a generated sound, decoded whole.
WholeSound decoded(const char* gamePath)
{
    std::string path = gamePath;
    std::replace(path.begin(), path.end(), '\\', '/');
    WholeSound sound = decodeWhole(path);
    EXPECT_EQ(sound.error, "") << path;
    return sound;
}

}  // namespace

using GeneratedSounds = GeneratedDataTest;

TEST_F(GeneratedSounds, LoadAndSoundForTheirLength)
{
    for (const SoundCase& sound : kSounds) {
        const int handle = loadSound(sound.path, 3, -1);
        ASSERT_GT(handle, 0) << sound.path;
        const double seconds = playedSeconds(handle);
        EXPECT_GE(seconds, sound.minSeconds) << sound.path;
        EXPECT_LE(seconds, sound.maxSeconds) << sound.path;
    }
}

TEST_F(GeneratedSounds, StayBelowFullScale)
{
    for (const SoundCase& sound : kSounds) {
        int peak = 0;
        for (std::int16_t sample : decoded(sound.path).pcm) peak = std::max(peak, std::abs(static_cast<int>(sample)));
        EXPECT_LT(peak, 32000) << sound.path << " reaches full scale";
        EXPECT_GT(peak, 8000) << sound.path << " is barely audible";
    }
}

TEST_F(GeneratedSounds, LoopsJoinWithoutAClick)
{
    for (const SoundCase& sound : kSounds) {
        if (!sound.loops) continue;
        const WholeSound whole = decoded(sound.path);
        const auto& pcm = whole.pcm;
        const std::size_t channels = static_cast<std::size_t>(whole.channels);
        ASSERT_GT(pcm.size(), 2 * channels);
        // The step from the last sample back to the first is no bigger than the track's own steps
        // almost always are.
        std::vector<int> steps;
        for (std::size_t i = channels; i < pcm.size(); ++i) steps.push_back(std::abs(pcm[i] - pcm[i - channels]));
        std::sort(steps.begin(), steps.end());
        const int usualStep = steps[steps.size() * 999 / 1000];
        for (std::size_t c = 0; c < channels; ++c) {
            const int seam = std::abs(pcm[c] - pcm[pcm.size() - channels + c]);
            EXPECT_LE(seam, usualStep) << sound.path << ": the loop's seam jumps by " << seam;
        }
    }
}
