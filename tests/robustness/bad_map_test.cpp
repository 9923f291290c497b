// Map files spoiled in every way a file goes bad. The floor draws its nine maps at random, so
// each case puts the same spoiled map under every map file's name: every room the run sets up
// reads it. The game still runs through the title and into play and ends cleanly; a map it
// cannot open is named in Log.txt (a map that opens but holds nonsense is the game's to read,
// and the game itself logs nothing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_folder.hpp"
#include "spoil.hpp"
#include "spoiled_run.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kMapCount = 151;
const fs::path kMapFolder = "パズル";

fs::path mapFile(const fs::path& folder, int number) { return folder / kMapFolder / ("map" + std::to_string(number) + ".csv"); }

// Every map file of the folder made a copy of spoiled; false when the spoiling cannot be made.
bool spoilEveryMap(const fs::path& folder, int sample, Spoil spoil, std::string& error)
{
    fs::path spoiled = folder / "spoiled.csv";
    fs::copy_file(mapFile(folder, sample), spoiled);
    if (!spoilFile(spoiled, spoil, static_cast<std::uint32_t>(sample), error)) return false;
    for (int number = 0; number < kMapCount; ++number) {
        fs::remove(mapFile(folder, number));
        fs::copy_file(spoiled, mapFile(folder, number));
    }
    fs::remove(spoiled);
    return true;
}

class BadMapTest : public ::testing::TestWithParam<int> {};

TEST_P(BadMapTest, EveryRoomReadsTheSpoiledMapAndTheGamePlaysOn)
{
    const Spoil spoils[] = {Spoil::empty, Spoil::cutTo1Percent, Spoil::cutToHalf, Spoil::headerFlipped, Spoil::randomBytes};
    for (Spoil spoil : spoils) {
        std::string label = "map" + std::to_string(GetParam()) + ".csv " + spoilName(spoil);
        SCOPED_TRACE(label);
        fs::path folder = makeDataFolder("bad-map");
        std::string error;
        ASSERT_FALSE(folder.empty());
        ASSERT_TRUE(spoilEveryMap(folder, GetParam(), spoil, error)) << error;
        expectCleanRun(finishRun(startScriptedRun(folder, label)), false);
    }
}

INSTANTIATE_TEST_SUITE_P(Sample, BadMapTest, ::testing::Values(0, 75, 150),
                         [](const auto& tested) { return "Map" + std::to_string(tested.param); });

TEST(BadMaps, WithEveryMapMissingTheRoomsAreOpenFloorAndTheLogNamesTheMaps)
{
    fs::path folder = makeDataFolder("bad-map");
    ASSERT_FALSE(folder.empty());
    for (int number = 0; number < kMapCount; ++number) fs::remove(mapFile(folder, number));
    RunOutcome outcome = finishRun(startScriptedRun(folder, "every map missing"));
    expectCleanRun(outcome, false);
    EXPECT_NE(outcome.log.find("cannot open パズル\\map"), std::string::npos) << outcome.log;
}

}  // namespace
