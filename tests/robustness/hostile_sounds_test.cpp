// Sound files made to make a decoding library work far beyond their size, each put in the title
// music's place: a codebook of millions of entries, hundreds of them, tens of thousands of
// chained streams, a long tail of fake page starts; and every sound at the largest legal size.
// Each is refused and named in Log.txt, and the game runs on within the memory a good data set
// leaves far behind: darkmaze-replay through the scripted run, and the real darkmaze with SDL's
// dummy audio driver, which plays the title music the moment its window has the focus. That
// window is on a private Xvfb: on SDL's dummy video driver a window never gets the focus, so the
// game waits for it and plays nothing, and a file that crashes the decoder would pass unseen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "case_names.hpp"
#include "crafted_sounds.hpp"
#include "data_folder.hpp"
#include "file_text.hpp"
#include "fixture_files.hpp"
#include "game_process.hpp"
#include "private_xvfb.hpp"
#include "spoiled_run.hpp"
#include "temp_folder.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Far above the 30 to 40 MB the game takes on its own data, far below what any of these files
// took before they were refused.
constexpr long kMostKilobytes = 300 * 1024;

constexpr std::int64_t kHugeBook = (std::int64_t{1} << 23) - 1;  // the most entries libvorbis reads

OggBytes oneHugeCodebook() { return craftSound({.extraBooks = 1, .extraEntries = kHugeBook}); }

OggBytes manyHugeCodebooks() { return craftSound({.extraBooks = 221, .extraEntries = kHugeBook}); }

OggBytes manyTinyLinks() { return craftChain({.packets = 1}, 30000); }

// Links as an encoder writes them: a few samples of a tone each.
OggBytes manyOrdinaryLinks()
{
    std::string path = writeOggTone(testFilePath("link.ogg"), 8000, 1, 100, 0.3f);
    std::ifstream in(path, std::ios::binary);
    OggBytes link{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return chainCopies(link, 18000);
}

OggBytes fakePageTail() { return withFakePageTail(craftSound({.packets = 40}), std::size_t{2} << 20); }

struct HostileSound {
    const char* name = "";
    OggBytes (*make)() = nullptr;
    const char* reason = "";  // how Log.txt's line on the title music goes on
};

const HostileSound kHostileSounds[] = {
    {.name = "OneCodebookOfEightMillionEntries",
     .make = oneHugeCodebook,
     .reason = "a Vorbis codebook of 8388607 entries (at most 65536)"},
    {.name = "TwoHundredCodebooksOfEightMillionEntries",
     .make = manyHugeCodebooks,
     .reason = "a Vorbis codebook of 8388607 entries (at most 65536)"},
    {.name = "ThirtyThousandTinyLinks", .make = manyTinyLinks, .reason = "more than 64 chained streams"},
    {.name = "EighteenThousandEncodedLinks", .make = manyOrdinaryLinks, .reason = "more than 64 chained streams"},
    {.name = "TwoMegabytesOfFakePageStarts", .make = fakePageTail, .reason = "no Ogg page at byte "},
};

void PrintTo(const HostileSound& sound, std::ostream* out) { *out << sound.name; }

void writeBytes(const fs::path& file, const OggBytes& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Our environment without what picks a display, the drivers or the lock's folder, with the
// display, the X11 video driver, the dummy audio driver and a lock folder of the test's own.
std::vector<std::string> gameEnvironment(const std::string& display, const fs::path& lockFolder)
{
    const char* dropped[] = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=", "DARKMAZE_LOCK_DIR="};
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool keep = true;
        for (const char* prefix : dropped) keep = keep && std::strncmp(*entry, prefix, std::strlen(prefix)) != 0;
        if (keep) env.emplace_back(*entry);
    }
    env.insert(env.end(), {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                              "DARKMAZE_LOCK_DIR=" + lockFolder.string()});
    return env;
}

// The largest resident size of any program this test has started and waited for.
long childrenPeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

// Data folders of their own for darkmaze-replay and the real game, in which some sounds are one
// hostile file (linked, never copied), and a scratch folder for that file and the game's lock.
class HostileSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch_ = makeScratchFolder("hostile-sound");
        ASSERT_FALSE(scratch_.empty());
    }

    void TearDown() override
    {
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            waitForExit(xvfb_, 5s);
        }
        if (!gameFolder_.empty()) fs::remove_all(gameFolder_);
        fs::remove_all(scratch_);
    }

    // Writes the hostile file to be put in place of the sounds.
    void makeFile(const OggBytes& bytes) { writeBytes(file(), bytes); }
    fs::path file() const { return scratch_ / "hostile.ogg"; }

    // A data folder whose sounds of these game paths are the hostile file.
    fs::path folderWith(const std::vector<std::string>& gamePaths) const
    {
        fs::path folder = makeDataFolder("hostile-sound");
        for (const std::string& gamePath : gamePaths) {
            fs::path sound = folder.empty() ? fs::path() : findDataFile(folder, gamePath);
            if (sound.empty()) {
                ADD_FAILURE() << gamePath << ": no such generated file";
                continue;
            }
            fs::remove(sound);
            fs::create_hard_link(file(), sound);
        }
        return folder;
    }

    // The scripted run of darkmaze-replay: it runs through; Log.txt is handed back.
    std::string replayLog(const std::vector<std::string>& gamePaths) const
    {
        fs::path folder = folderWith(gamePaths);
        if (folder.empty()) return {};
        RunOutcome outcome = finishRun(startScriptedRun(folder, "hostile sound"));
        expectCleanRun(outcome, true);
        return outcome.log;
    }

    // The real game on a private Xvfb until Log.txt holds what seen looks for and two seconds
    // more, in which it has played the title music, then ended by SIGTERM: it must still run then
    // and end cleanly. Log.txt is handed back.
    std::string gameLog(const std::vector<std::string>& gamePaths, const std::function<bool(const std::string&)>& seen)
    {
        gameFolder_ = folderWith(gamePaths);
        if (gameFolder_.empty()) return {};
        std::string display = startPrivateXvfb(scratch_, {}, xvfb_);
        EXPECT_FALSE(display.empty()) << "Xvfb did not start: " << readText(scratch_ / "xvfb.txt");
        if (display.empty()) return {};
        fs::path log = gameFolder_ / "Log.txt";
        pid_t game = spawn({.args = {kGameProgram},
                            .env = gameEnvironment(display, scratch_ / "lock"),
                            .folder = gameFolder_,
                            .output = (scratch_ / "game.txt").string()});
        EXPECT_GT(game, 0);
        if (game <= 0) return {};
        bool found = waitUntil([&] { return seen(readText(log)); });
        std::this_thread::sleep_for(2s);
        EXPECT_TRUE(found) << readText(log);
        EXPECT_EQ(kill(game, SIGTERM), 0);
        EXPECT_EQ(waitForExit(game, 20s), std::optional<int>(0)) << readText(scratch_ / "game.txt");
        std::string text = readText(log);
        EXPECT_NE(text.find("shut down"), std::string::npos) << text;
        return text;
    }

    fs::path scratch_;
    fs::path gameFolder_;
    pid_t xvfb_ = -1;
};

class HostileTitleMusicTest : public HostileSoundTest, public ::testing::WithParamInterface<HostileSound> {};

// Refused within the generous bounds of the runs (a run of 20 s, a game's Log.txt awaited for
// 20 s), which a good machine under load never comes near; by hand each takes well under a second.
TEST_P(HostileTitleMusicTest, IsRefusedNamedAndTheGameGoesOnWithinItsMemory)
{
    makeFile(GetParam().make());
    std::string expected = std::string("failed to load Music\\title.ogg: ") + GetParam().reason;

    std::string log = replayLog({"Music\\title.ogg"});
    EXPECT_NE(log.find(expected), std::string::npos) << log;
    EXPECT_LT(childrenPeakKilobytes(), kMostKilobytes) << "darkmaze-replay";

    gameLog({"Music\\title.ogg"}, [&](const std::string& text) { return text.find(expected) != std::string::npos; });
    EXPECT_LT(childrenPeakKilobytes(), kMostKilobytes) << "darkmaze";
}

INSTANTIATE_TEST_SUITE_P(Sounds, HostileTitleMusicTest, ::testing::ValuesIn(kHostileSounds), caseName);

// Every sound of the game replaced by one of 60 MiB that plays for four and a half minutes: the
// first two (the title music among them, which the real game plays) fit in the budget of all
// sounds together, every later one is refused before it is read.
TEST_F(HostileSoundTest, EverySoundAtTheLargestSizeStaysWithinTheBudget)
{
    const std::vector<std::string> kSounds = {"Music\\title.ogg", "Music\\dungeonnormal.ogg", "Music\\gameover2.ogg",
                                   "Music\\happyend.ogg", "Music\\鍵ゲット.ogg", "Music\\電池取得.ogg",
                                   "Music\\ドア＋足音.ogg", "Music\\memo.ogg", "Music\\doorclose.ogg",
                                   "Music\\食われる.ogg"};
    constexpr int kKept = 2;
    constexpr std::size_t kPacketBytes = 4000;
    constexpr std::size_t kSize = std::size_t{60} << 20;
    makeFile(craftSound({.packets = static_cast<int>(kSize / kPacketBytes), .packetBytes = kPacketBytes}));
    const std::string kRefusal = "for what is left of the";
    const int refused = static_cast<int>(kSounds.size()) - kKept;

    std::string log = replayLog(kSounds);
    EXPECT_EQ(countOf(log, kRefusal), refused) << log;
    EXPECT_EQ(log.find("failed to load Music\\title.ogg"), std::string::npos) << log;
    EXPECT_LT(childrenPeakKilobytes(), kMostKilobytes) << "darkmaze-replay";

    log = gameLog(kSounds, [&](const std::string& text) { return countOf(text, kRefusal) == refused; });
    EXPECT_EQ(log.find("Music\\title.ogg"), std::string::npos) << "the title music plays: " << log;
    EXPECT_LT(childrenPeakKilobytes(), kMostKilobytes) << "darkmaze";
}

}  // namespace
