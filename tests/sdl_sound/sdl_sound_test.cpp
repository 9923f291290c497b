// The SDL backend's sounds on SDL's dummy audio device, which takes the mixer's samples at the
// pace of a sound card: a single play sounds and then ends, a loop sounds until stopped, a fourth
// play restarts the first buffer, and a file the headless backend refuses is refused here too.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "kit.hpp"
#include "kit_core.hpp"
#include "ogg_pages.hpp"
#include "sdl_sound.hpp"
#include "sound_decode.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto kLongestWait = 10s;

std::string readText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits until the sound falls silent, at most kLongestWait; how long it took.
std::chrono::milliseconds untilSilent(int handle)
{
    auto start = std::chrono::steady_clock::now();
    while (isSoundPlaying(handle) == 1 && std::chrono::steady_clock::now() - start < kLongestWait) {
        std::this_thread::sleep_for(10ms);
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

// A working folder whose Music/ holds the generated sounds, a Log.txt of its own, and the audio
// device open on SDL's dummy driver.
class SdlSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "darkmaze-sdl-sound-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        fs::create_directory(folder_ / "Music");
        for (const auto& entry : fs::directory_iterator(DARKMAZE_GENERATED_MUSIC)) {
            fs::copy_file(entry.path(), folder_ / "Music" / entry.path().filename());
        }
        fs::current_path(folder_);
        kitcore::openLog();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
        sdl_sound::start();
        ASSERT_NE(readText("Log.txt").find("audio driver: dummy"), std::string::npos) << readText("Log.txt");
    }

    void TearDown() override
    {
        sdl_sound::end();
        SDL_Quit();
        kitcore::closeLog();
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }

    fs::path previous_;
    fs::path folder_;
};

TEST_F(SdlSoundTest, ASinglePlaySoundsAtOnceAndEndsWithItsSamples)
{
    int handle = loadSound("Music\\memo.ogg", 3, -1);
    ASSERT_GT(handle, 0) << readText("Log.txt");
    EXPECT_EQ(isSoundPlaying(handle), 0);
    ASSERT_EQ(playSound(handle, kPlayOnce, 1), 0);
    EXPECT_EQ(isSoundPlaying(handle), 1) << "a play sounds at once";
    EXPECT_LT(untilSilent(handle), kLongestWait);
    EXPECT_EQ(playSound(handle, kPlayOnce, 1), 0) << "and plays again";
    EXPECT_EQ(isSoundPlaying(handle), 1);
}

TEST_F(SdlSoundTest, ALoopSoundsUntilStoppedOrUntilAFourthPlayTakesItsBuffer)
{
    int handle = loadSound("Music\\memo.ogg", 3, -1);
    ASSERT_GT(handle, 0);
    ASSERT_EQ(playSound(handle, kPlayLoop, 1), 0);
    std::this_thread::sleep_for(3s);  // longer than the sound
    EXPECT_EQ(isSoundPlaying(handle), 1);
    EXPECT_EQ(stopSound(handle), 0);
    EXPECT_EQ(isSoundPlaying(handle), 0);

    // Two more plays take the second and third buffers; the fourth replaces the loop on the first.
    for (int mode : {kPlayLoop, kPlayOnce, kPlayOnce, kPlayOnce}) ASSERT_EQ(playSound(handle, mode, 1), 0);
    EXPECT_LT(untilSilent(handle), kLongestWait);
}

// The rate in the identification header sits 12 bytes into the first page's body.
TEST_F(SdlSoundTest, AFileTheHeadlessKitRefusesIsRefusedAndNamed)
{
    std::ifstream in("Music/memo.ogg", std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::size_t> pages = oggPageStarts(bytes.data(), bytes.size());
    ASSERT_FALSE(pages.empty());
    std::size_t rateAt = pages.front() + 27 + bytes[pages.front() + 26] + 12;
    bytes[rateAt] = 1;
    for (std::size_t i = 1; i < 4; ++i) bytes[rateAt + i] = 0;
    mendOggChecksums(bytes.data(), bytes.size());
    std::ofstream("Music/slow.ogg", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           static_cast<std::streamsize>(bytes.size()));
    EXPECT_EQ(loadSound("Music\\slow.ogg", 3, -1), -1);
    EXPECT_NE(readText("Log.txt").find("failed to load Music\\slow.ogg: unsupported sample rate (1 Hz)"), std::string::npos)
        << readText("Log.txt");
}

// libvorbis cannot build a decoder for the second of these two links (a codebook's lengths make no
// whole code; from the fuzz corpus). Loading refuses them, so they are handed to the backend as a
// sound whose trouble no check at load foresaw: its decoding fails when it reaches the second link,
// the sound falls silent, and Log.txt says it broke while it played.
TEST_F(SdlSoundTest, ASoundThatBreaksWhilePlayingIsNamedAsSuch)
{
    std::ifstream in(fs::path(DARKMAZE_SOUND_CORPUS) / "division_by_zero_across_two_links.ogg", std::ios::binary);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty());
    const kitsound::SoundFacts facts{.channels = 1, .rate = 44100, .frames = 267392, .oggBytes = bytes.size()};
    int handle = kitcore::keepSound("Music\\links.ogg", std::move(bytes), facts, 3);
    ASSERT_GT(handle, 0);
    ASSERT_EQ(playSound(handle, kPlayOnce, 1), 0);
    EXPECT_LT(untilSilent(handle), kLongestWait);
    std::string log = readText("Log.txt");
    EXPECT_NE(log.find("sound Music\\links.ogg broke while playing: broken Vorbis data"), std::string::npos) << log;
    EXPECT_EQ(log.find("failed to load"), std::string::npos) << log;
}

}  // namespace
