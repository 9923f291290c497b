// The generated sounds read back through the kit: each loads, sounds for a fitting time, stays
// below full scale, and the loops join up without a click.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "generated_data.hpp"
#include "headless.hpp"
#include "kit.hpp"
#include "sound_decode.hpp"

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
    {"Music\\title.ogg", 30.0, 60.0, false},         {"Music\\dungeonnormal.ogg", 60.0, 120.0, true},
    {"Music\\gameover2.ogg", 8.0, 40.0, true},       {"Music\\happyend.ogg", 8.0, 40.0, true},
    {"Music\\鍵ゲット.ogg", 0.3, 2.0, false},        {"Music\\電池取得.ogg", 0.3, 2.0, false},
    {"Music\\ドア＋足音.ogg", 0.3, 2.0, false},      {"Music\\memo.ogg", 0.3, 2.0, false},
    {"Music\\doorclose.ogg", 0.3, 2.0, false},       {"Music\\食われる.ogg", 0.3, 2.0, false},
};

// An in-place radix-2 fast Fourier transform; the size is a power of two.
void fourier(std::vector<std::complex<double>>& a, bool inverse)
{
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    std::vector<std::complex<double>> turns(n / 2);
    for (std::size_t k = 0; k < n / 2; ++k)
        turns[k] = std::polar(1.0, (inverse ? 2.0 : -2.0) * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n));
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const std::size_t stride = n / length;
        for (std::size_t start = 0; start < n; start += length)
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> u = a[start + k], v = a[start + k + length / 2] * turns[k * stride];
                a[start + k] = u + v;
                a[start + k + length / 2] = u - v;
            }
    }
}

// How much a loop sounds like itself shifted round by any lag of at least a second, the lag
// taken round the loop's end as it plays: the highest correlation of the samples with their
// shifted selves, 1 for a loop that is one phrase played over and over.
double likenessToItselfShifted(const std::vector<double>& loop, std::size_t samplesPerSecond)
{
    const std::size_t n = loop.size();
    std::size_t size = 1;
    while (size < 2 * n) size <<= 1;
    double mean = 0.0;
    for (double v : loop) mean += v / static_cast<double>(n);
    std::vector<std::complex<double>> spectrum(size);
    for (std::size_t i = 0; i < n; ++i) spectrum[i] = loop[i] - mean;
    fourier(spectrum, false);
    for (auto& v : spectrum) v = std::norm(v);
    fourier(spectrum, true);
    // The lag round the end: the part that overlaps straight on plus the part that wraps.
    double highest = -1.0;
    for (std::size_t lag = samplesPerSecond; lag + samplesPerSecond <= n; ++lag)
        highest = std::max(highest, (spectrum[lag].real() + spectrum[n - lag].real()) / spectrum[0].real());
    return highest;
}

// A mono decoded sound at a quarter of its rate (each four samples averaged).
std::vector<double> quarterRate(const kitsound::DecodedSound& sound)
{
    const std::size_t channels = static_cast<std::size_t>(sound.channels);
    std::vector<double> out(sound.pcm.size() / channels / 4, 0.0);
    for (std::size_t i = 0; i < out.size() * 4; ++i)
        for (std::size_t c = 0; c < channels; ++c) out[i / 4] += sound.pcm[i * channels + c] / 4.0;
    return out;
}

std::string diskPath(const char* gamePath)
{
    std::string path = gamePath;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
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
        kitsound::DecodedSound decoded;
        ASSERT_EQ(kitsound::decodeOgg(diskPath(sound.path), true, decoded), "") << sound.path;
        int peak = 0;
        for (std::int16_t sample : decoded.pcm) peak = std::max(peak, std::abs(static_cast<int>(sample)));
        EXPECT_LT(peak, 32000) << sound.path << " reaches full scale";
        EXPECT_GT(peak, 8000) << sound.path << " is barely audible";
    }
}

TEST_F(GeneratedSounds, LoopsJoinWithoutAClick)
{
    for (const SoundCase& sound : kSounds) {
        if (!sound.loops) continue;
        kitsound::DecodedSound decoded;
        ASSERT_EQ(kitsound::decodeOgg(diskPath(sound.path), true, decoded), "") << sound.path;
        const auto& pcm = decoded.pcm;
        const std::size_t channels = static_cast<std::size_t>(decoded.channels);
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

TEST_F(GeneratedSounds, DungeonLoopIsNoOnePhrasePlayedOverAndOver)
{
    kitsound::DecodedSound decoded;
    ASSERT_EQ(kitsound::decodeOgg("Music/dungeonnormal.ogg", true, decoded), "");
    const std::vector<double> loop = quarterRate(decoded);
    const auto perSecond = static_cast<std::size_t>(decoded.rate / 4);
    const double likeness = likenessToItselfShifted(loop, perSecond);
    EXPECT_LT(likeness, 0.5) << "the loop comes back to itself too closely within its length";

    // What the measure says of a loop made of its first third three times over.
    const std::vector<double> third(loop.begin(), loop.begin() + static_cast<std::ptrdiff_t>(loop.size() / 3));
    std::vector<double> repeated;
    for (int i = 0; i < 3; ++i) repeated.insert(repeated.end(), third.begin(), third.end());
    EXPECT_GT(likenessToItselfShifted(repeated, perSecond), 0.95);
}
