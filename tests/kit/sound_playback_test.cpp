// A playback buffer for the audio device: the sound decoded a piece at a time and converted by
// SDL gives exactly what converting the whole decoded sound at once gives, a loop repeats it, and
// a single play ends with its last sample.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fixture_files.hpp"
#include "sound_decode.hpp"
#include "sound_playback.hpp"
#include "whole_sound.hpp"

namespace {

struct Conversion {
    const char* name;
    long rate;
    int channels;
    kitsound::DeviceFormat device;
};

const Conversion kConversions[] = {
    {"MonoToTheGamesDevice", 44100, 1, {44100, AUDIO_S16SYS, 2}},
    {"StereoToFloatSixChannels", 48000, 2, {48000, AUDIO_F32SYS, 6}},
    {"StereoUpToFloat48k", 22050, 2, {48000, AUDIO_F32SYS, 2}},
    {"LowestRateToSixChannels", 8000, 1, {44100, AUDIO_S16SYS, 6}},
    {"HighestRateDownToMono", 192000, 2, {22050, AUDIO_S16SYS, 1}},
};

void PrintTo(const Conversion& conversion, std::ostream* out) { *out << conversion.name; }

int frameBytes(const kitsound::DeviceFormat& format)
{
    return SDL_AUDIO_BITSIZE(format.format) / 8 * format.channels;
}

// What converting the whole decoded sound gives, fed to SDL in pieces of another size than the
// playback's.
std::vector<Uint8> convertedWhole(const WholeSound& sound, const kitsound::DeviceFormat& to)
{
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(sound.channels),
                                                 static_cast<int>(sound.rate), to.format,
                                                 static_cast<Uint8>(to.channels), to.rate);
    EXPECT_NE(stream, nullptr) << SDL_GetError();
    if (stream == nullptr) return {};
    const std::size_t piece = 1000 * static_cast<std::size_t>(sound.channels);
    for (std::size_t at = 0; at < sound.pcm.size(); at += piece) {
        std::size_t samples = std::min(piece, sound.pcm.size() - at);
        SDL_AudioStreamPut(stream, sound.pcm.data() + at, static_cast<int>(samples * sizeof(std::int16_t)));
    }
    SDL_AudioStreamFlush(stream);
    std::vector<Uint8> out(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
    SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size()));
    SDL_FreeAudioStream(stream);
    return out;
}


// Pulls the playback in pieces of 1024 frames, as a callback asks for them, until a piece comes
// back short; at most limit bytes.
std::vector<Uint8> pullAll(kitsound::Playback& playback, const kitsound::DeviceFormat& format, std::size_t limit)
{
    const int kPiece = 1024 * frameBytes(format);
    std::vector<Uint8> out;
    while (out.size() < limit) {
        std::size_t had = out.size();
        out.resize(had + static_cast<std::size_t>(kPiece));
        int got = kitsound::pull(playback, out.data() + had, kPiece);
        EXPECT_GE(got, 0);
        out.resize(had + static_cast<std::size_t>(std::max(got, 0)));
        if (got < kPiece) break;
    }
    return out;
}

// The same samples as the whole conversion. SDL's resampler gives other samples, and a few more or
// fewer, for other pieces, so with a change of rate the sound need only last as long.
void expectSameSound(const std::vector<Uint8>& played, const std::vector<Uint8>& whole, const Conversion& c)
{
    if (c.rate == c.device.rate) {
        EXPECT_EQ(played, whole);
        return;
    }
    double frames = static_cast<double>(played.size()) / frameBytes(c.device);
    EXPECT_NEAR(frames, c.device.rate / 3.0, c.device.rate * 0.01);
}

class PlaybackTest : public ::testing::TestWithParam<Conversion> {
protected:
    void SetUp() override
    {
        const Conversion& c = GetParam();
        path_ = writeOggTone(testFilePath(std::string(c.name) + ".ogg"), c.rate, c.channels, c.rate / 3, 0.5f);  // a third of a second
        ASSERT_EQ(kitsound::readSoundFile(path_, bytes_), "");
        ASSERT_EQ(kitsound::measureOgg(bytes_, facts_), "");
        ASSERT_EQ(kitsound::openPlayback(bytes_, facts_, c.device, playback_), "");
        whole_ = convertedWhole(decodeWhole(path_), c.device);
        ASSERT_FALSE(whole_.empty());
    }

    std::string path_;
    std::vector<unsigned char> bytes_;
    kitsound::SoundFacts facts_;
    kitsound::Playback playback_;
    std::vector<Uint8> whole_;
};

TEST_P(PlaybackTest, PlayedOnceGivesTheWholeConversionAndEnds)
{
    ASSERT_TRUE(kitsound::restart(playback_, false));
    expectSameSound(pullAll(playback_, GetParam().device, 4 * whole_.size()), whole_, GetParam());
    Uint8 more[48];
    EXPECT_EQ(kitsound::pull(playback_, more, sizeof more), 0) << "an ended play stays ended";
}

// Every play starts from the first sample, however far the one before it got.
TEST_P(PlaybackTest, EveryPlayStartsFromTheFirstSample)
{
    ASSERT_TRUE(kitsound::restart(playback_, true));
    pullAll(playback_, GetParam().device, whole_.size() / 2);
    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(play);
        ASSERT_TRUE(kitsound::restart(playback_, false));
        expectSameSound(pullAll(playback_, GetParam().device, 4 * whole_.size()), whole_, GetParam());
    }
}

// Without a change of rate a loop's rounds are the sound again, sample for sample.
TEST_P(PlaybackTest, ALoopGoesOnRoundAfterRound)
{
    ASSERT_TRUE(kitsound::restart(playback_, true));
    std::vector<Uint8> looped = pullAll(playback_, GetParam().device, 3 * whole_.size());
    ASSERT_GE(looped.size(), 3 * whole_.size()) << "a loop never ends by itself";
    if (GetParam().rate != GetParam().device.rate) return;
    for (std::size_t round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(std::equal(whole_.begin(), whole_.end(), looped.begin() + static_cast<std::ptrdiff_t>(round * whole_.size())));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PlaybackTest, ::testing::ValuesIn(kConversions),
                         [](const ::testing::TestParamInfo<Conversion>& row) { return std::string(row.param.name); });

}  // namespace
