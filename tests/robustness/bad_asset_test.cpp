// Every picture and sound of the game, and a sample of its map files, spoiled in every way a
// file goes bad: the real darkmaze-replay still runs through the title, play and game over,
// ends cleanly without a sanitizer report, and Log.txt names the file it could not load.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "case_names.hpp"
#include "data_folder.hpp"
#include "png_writer.hpp"
#include "spoil.hpp"
#include "spoiled_run.hpp"

namespace fs = std::filesystem;

namespace {

struct GameFile {
    const char* name = "";      // for the test's name
    const char* gamePath = "";  // as the game loads it
};

const GameFile kPictures[] = {
    {.name = "title", .gamePath = "Image\\タイトル.jpg"},
    {.name = "mask1", .gamePath = "Image\\mask1.bmp"},
    {.name = "mask2", .gamePath = "image\\mask2.bmp"},
    {.name = "mask3", .gamePath = "image\\mask3.bmp"},
    {.name = "minimap", .gamePath = "Image\\minimap.bmp"},
    {.name = "enemy_front", .gamePath = "Image\\えねみー.png"},
    {.name = "enemy_side", .gamePath = "Image\\えねみー横.png"},
    {.name = "enemy_side2", .gamePath = "Image\\えねみー横2.png"},
    {.name = "enemy_back", .gamePath = "Image\\えねみー後.png"},
    {.name = "hero_front", .gamePath = "Image\\主人公前.png"},
    {.name = "hero_left", .gamePath = "Image\\主人公左.png"},
    {.name = "hero_right", .gamePath = "Image\\主人公右.png"},
    {.name = "hero_back", .gamePath = "Image\\主人公後.png"},
    {.name = "floor", .gamePath = "Image\\yuka.bmp"},
    {.name = "wall", .gamePath = "Image\\kabe.bmp"},
    {.name = "battery", .gamePath = "Image\\denchi.bmp"},
    {.name = "memo", .gamePath = "Image\\memo.bmp"},
    {.name = "warp", .gamePath = "Image\\warp.bmp"},
    {.name = "final_warp", .gamePath = "Image\\warpfinal.bmp"},
    {.name = "key", .gamePath = "Image\\key.bmp"},
    {.name = "game_over", .gamePath = "Image\\GAMEOVER.jpg"},
    {.name = "window", .gamePath = "Image\\window.png"},
    {.name = "happy_end", .gamePath = "Image\\happyend.jpg"},
};

const GameFile kSounds[] = {
    {.name = "title", .gamePath = "Music\\title.ogg"},
    {.name = "dungeon", .gamePath = "Music\\dungeonnormal.ogg"},
    {.name = "game_over", .gamePath = "Music\\gameover2.ogg"},
    {.name = "happy_end", .gamePath = "Music\\happyend.ogg"},
    {.name = "key", .gamePath = "Music\\鍵ゲット.ogg"},
    {.name = "battery", .gamePath = "Music\\電池取得.ogg"},
    {.name = "door", .gamePath = "Music\\ドア＋足音.ogg"},
    {.name = "memo", .gamePath = "Music\\memo.ogg"},
    {.name = "door_close", .gamePath = "Music\\doorclose.ogg"},
    {.name = "eaten", .gamePath = "Music\\食われる.ogg"},
};

const std::vector<Spoil> kFileSpoils = {Spoil::missing,       Spoil::empty,         Spoil::cutTo1Percent,
                                        Spoil::cutToHalf,     Spoil::headerFlipped, Spoil::randomBytes};
const std::vector<Spoil> kSizeSpoils = {Spoil::sizeZero, Spoil::size65535, Spoil::sizeHuge, Spoil::sizeAtSideCap};
// Every game file is also put in place as each kind of file that is no regular file, and as one
// that cannot be read.
const std::vector<Spoil> kKindSpoils = {Spoil::folder, Spoil::fifo, Spoil::linkToDevZero, Spoil::unreadable, Spoil::hugeSparse};

// Spoils one game file in a data folder of its own and starts the scripted run there.
SpoiledRun startWithSpoiledFile(const std::string& gamePath, Spoil spoil)
{
    std::string label = gamePath + " " + spoilName(spoil);
    fs::path folder = makeDataFolder("bad-asset");
    fs::path file = folder.empty() ? fs::path() : findDataFile(folder, gamePath);
    if (file.empty()) {
        ADD_FAILURE() << label << ": no such generated file";
        return {folder, label};
    }
    makeOwnCopy(file);
    std::string error;
    if (!spoilFile(file, spoil, static_cast<std::uint32_t>(gamePath.size()), error)) {
        ADD_FAILURE() << label << ": " << error;
        return {folder, label};
    }
    return startScriptedRun(folder, label);
}

// Two runs at a time: ctest already runs tests side by side, and the window tests measure
// how promptly the real game reacts, which a crowd of processes would spoil.
constexpr std::size_t kRunsAtOnce = 2;

// Spoils the file in each way in turn, a few runs at a time, and checks that each ran through and
// named the file with the reason the spoiling calls for.
void checkSpoilingsOf(const std::string& gamePath, const std::vector<Spoil>& spoils)
{
    for (std::size_t first = 0; first < spoils.size(); first += kRunsAtOnce) {
        std::vector<SpoiledRun> runs;
        for (std::size_t i = first; i < std::min(first + kRunsAtOnce, spoils.size()); ++i)
            runs.push_back(startWithSpoiledFile(gamePath, spoils[i]));
        for (std::size_t i = 0; i < runs.size(); ++i) {
            SCOPED_TRACE(runs[i].label);
            RunOutcome outcome = finishRun(runs[i]);
            if (runs[i].pid <= 0) continue;  // the failure is already reported
            expectCleanRun(outcome, true);
            bool named = outcome.log.find(gamePath + ": " + spoilReason(spoils[first + i])) != std::string::npos;
            EXPECT_TRUE(named) << outcome.log;
        }
    }
}

std::vector<Spoil> joined(std::vector<Spoil> spoils, const std::vector<Spoil>& more)
{
    spoils.insert(spoils.end(), more.begin(), more.end());
    return spoils;
}

void PrintTo(const GameFile& file, std::ostream* out) { *out << file.name; }

class BadPictureTest : public ::testing::TestWithParam<GameFile> {};
class BadSoundTest : public ::testing::TestWithParam<GameFile> {};

TEST_P(BadPictureTest, RunsThroughEveryStateAndNamesTheFile)
{
    checkSpoilingsOf(GetParam().gamePath, joined(kFileSpoils, kSizeSpoils));
}

TEST_P(BadPictureTest, IsNoRegularFileOrUnreadableAndTheRunGoesOn) { checkSpoilingsOf(GetParam().gamePath, kKindSpoils); }

TEST_P(BadSoundTest, RunsThroughEveryStateAndNamesTheFile) { checkSpoilingsOf(GetParam().gamePath, kFileSpoils); }

TEST_P(BadSoundTest, IsNoRegularFileOrUnreadableAndTheRunGoesOn) { checkSpoilingsOf(GetParam().gamePath, kKindSpoils); }

INSTANTIATE_TEST_SUITE_P(Pictures, BadPictureTest, ::testing::ValuesIn(kPictures), caseName);
INSTANTIATE_TEST_SUITE_P(Sounds, BadSoundTest, ::testing::ValuesIn(kSounds), caseName);

// Without spoiled files the script really reaches game over; otherwise the checks above would
// prove nothing about the game-over screen.
TEST(BadAssetScript, ReachesGameOverOnTheGeneratedData)
{
    fs::path folder = makeDataFolder("bad-asset");
    ASSERT_FALSE(folder.empty());
    RunOutcome outcome = finishRun(startScriptedRun(folder, "generated data"));
    expectCleanRun(outcome, true);
    EXPECT_EQ(outcome.log.find("failed"), std::string::npos) << outcome.log;
}

// Every picture replaced by a picture of the largest size a picture may have: the first four
// fill the budget of all pictures together, every later one is refused and named, and the game
// runs through as with missing pictures.
TEST(BadAssetScript, EveryPictureAtTheLargestSizeStaysWithinTheBudget)
{
    constexpr int kSide = 2048;
    constexpr std::size_t kLargestPicturesTogether = 4;
    fs::path folder = makeDataFolder("bad-asset");
    ASSERT_FALSE(folder.empty());
    std::vector<std::uint32_t> pixels(std::size_t{kSide} * kSide, 0x203040);
    fs::path large = folder / "large.png";
    ASSERT_TRUE(kitcore::writePng(large.string(), pixels.data(), kSide, kSide));
    for (const GameFile& picture : kPictures) {
        fs::path file = findDataFile(folder, picture.gamePath);
        ASSERT_FALSE(file.empty()) << picture.gamePath;
        fs::remove(file);
        fs::copy_file(large, file);
    }
    RunOutcome outcome = finishRun(startScriptedRun(folder, "every picture 2048x2048"));
    expectCleanRun(outcome, true);
    std::size_t refused = 0;
    for (std::size_t at = outcome.log.find("for what is left of the"); at != std::string::npos;
         at = outcome.log.find("for what is left of the", at + 1))
        ++refused;
    EXPECT_EQ(refused, std::size(kPictures) - kLargestPicturesTogether) << outcome.log;
}

}  // namespace
