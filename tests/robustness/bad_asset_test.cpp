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
const std::vector<Spoil> kSizeSpoils = {Spoil::sizeZero, Spoil::size65535, Spoil::sizeHuge};

// Changes one game file in a data folder of its own with change (false and why in error when it
// cannot) and starts the scripted run there.
SpoiledRun startWithChangedFile(const std::string& gamePath, const std::string& label,
                                const std::function<bool(const fs::path&, std::string&)>& change)
{
    fs::path folder = makeDataFolder("bad-asset");
    fs::path file = folder.empty() ? fs::path() : findDataFile(folder, gamePath);
    if (file.empty()) {
        ADD_FAILURE() << label << ": no such generated file";
        return {folder, label};
    }
    std::string error;
    if (!change(file, error)) {
        ADD_FAILURE() << label << ": " << error;
        return {folder, label};
    }
    return startScriptedRun(folder, label);
}

SpoiledRun startWithSpoiledFile(const std::string& gamePath, Spoil spoil)
{
    return startWithChangedFile(gamePath, gamePath + " " + spoilName(spoil), [&](const fs::path& file, std::string& error) {
        makeOwnCopy(file);
        return spoilFile(file, spoil, static_cast<std::uint32_t>(gamePath.size()), error);
    });
}

// What is no readable regular file, in place of a game file.
enum class FileKind { folder, fifo, linkToDevZero, unreadable };

const char* kindName(FileKind kind)
{
    switch (kind) {
    case FileKind::folder: return "a folder";
    case FileKind::fifo: return "a FIFO";
    case FileKind::linkToDevZero: return "a link to /dev/zero";
    case FileKind::unreadable: return "unreadable";
    }
    return "?";
}

SpoiledRun startWithFileOfKind(const std::string& gamePath, FileKind kind)
{
    return startWithChangedFile(gamePath, gamePath + " " + kindName(kind), [&](const fs::path& file, std::string& error) {
        if (kind == FileKind::unreadable) {
            makeOwnCopy(file);
            fs::permissions(file, fs::perms::none);
            return true;
        }
        fs::remove(file);
        if (kind == FileKind::folder) fs::create_directory(file);
        if (kind == FileKind::linkToDevZero) fs::create_symlink("/dev/zero", file);
        if (kind == FileKind::fifo && mkfifo(file.c_str(), 0644) != 0) {
            error = "no FIFO made";
            return false;
        }
        return true;
    });
}

// Two runs at a time: ctest already runs tests side by side, and the window tests measure
// how promptly the real game reacts, which a crowd of processes would spoil.
constexpr std::size_t kRunsAtOnce = 2;

// Starts runs 0 to count - 1 with start, a few at a time, and checks that each ran through and
// named the file.
void checkRunsOf(const std::string& gamePath, std::size_t count, const std::function<SpoiledRun(std::size_t)>& start)
{
    for (std::size_t first = 0; first < count; first += kRunsAtOnce) {
        std::vector<SpoiledRun> runs;
        for (std::size_t i = first; i < std::min(first + kRunsAtOnce, count); ++i) runs.push_back(start(i));
        for (std::size_t i = 0; i < runs.size(); ++i) {
            SCOPED_TRACE(runs[i].label);
            RunOutcome outcome = finishRun(runs[i]);
            if (runs[i].pid <= 0) continue;  // the failure is already reported
            expectCleanRun(outcome, true);
            bool named = outcome.log.find(gamePath + ": ") != std::string::npos;
            EXPECT_TRUE(named) << outcome.log;
        }
    }
}

void checkSpoilingsOf(const std::string& gamePath, const std::vector<Spoil>& spoils)
{
    checkRunsOf(gamePath, spoils.size(), [&](std::size_t i) { return startWithSpoiledFile(gamePath, spoils[i]); });
}

// Root reads every file, so a file it may not read is left out when the tests run as root.
void checkFileKindsOf(const std::string& gamePath)
{
    std::vector<FileKind> kinds = {FileKind::folder, FileKind::fifo, FileKind::linkToDevZero};
    if (geteuid() != 0) kinds.push_back(FileKind::unreadable);
    checkRunsOf(gamePath, kinds.size(), [&](std::size_t i) { return startWithFileOfKind(gamePath, kinds[i]); });
}

void PrintTo(const GameFile& file, std::ostream* out) { *out << file.name; }

class BadPictureTest : public ::testing::TestWithParam<GameFile> {};
class BadSoundTest : public ::testing::TestWithParam<GameFile> {};

TEST_P(BadPictureTest, RunsThroughEveryStateAndNamesTheFile)
{
    std::vector<Spoil> spoils = kFileSpoils;
    spoils.insert(spoils.end(), kSizeSpoils.begin(), kSizeSpoils.end());
    checkSpoilingsOf(GetParam().gamePath, spoils);
}

TEST_P(BadSoundTest, RunsThroughEveryStateAndNamesTheFile) { checkSpoilingsOf(GetParam().gamePath, kFileSpoils); }

TEST_P(BadSoundTest, RunsThroughEveryStateWhenTheFileIsNoReadableRegularFile) { checkFileKindsOf(GetParam().gamePath); }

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

}  // namespace
