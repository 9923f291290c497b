// Map files spoiled in every way a file goes bad. The floor draws its nine maps at random, so
// each case puts the same spoiled map under every map file's name: every room the run sets up
// reads it. The game still runs through the title and into play and ends cleanly; a map it
// cannot open is named in Log.txt (a map that opens but holds nonsense is the game's to read,
// and the game itself logs nothing).
#include <gtest/gtest.h>

#include <map>
#include <regex>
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

// Esc held from the first floor on sets up a new floor in every iteration: each of them opens
// nine maps again.
constexpr const char* kEscHeld = "1\n3 Z\n4\n10 Esc\n";
constexpr int kEscIterations = 120;

// How often Log.txt names each map it could not open.
std::map<std::string, int> mapsNamed(const std::string& log)
{
    std::map<std::string, int> named;
    static const std::regex line("cannot open (パズル\\\\map[0-9]+\\.csv): ");
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) ++named[(*it)[1].str()];
    return named;
}

// Every map file put in place as a kind of file that is no regular file, or one that cannot be
// read, while floors are set up again and again: the game plays on, and Log.txt names each map
// it opened, with the reason, once.
TEST(BadMaps, EveryKindOfFileThatIsNoMapIsNamedOnceWithItsReason)
{
    const Spoil kinds[] = {Spoil::missing, Spoil::folder, Spoil::fifo, Spoil::linkToDevZero, Spoil::unreadable, Spoil::hugeSparse};
    for (Spoil kind : kinds) {
        std::string label = std::string("every map ") + spoilName(kind);
        SCOPED_TRACE(label);
        fs::path folder = makeDataFolder("bad-map");
        ASSERT_FALSE(folder.empty());
        for (int number = 0; number < kMapCount; ++number) {
            std::string error;
            makeOwnCopy(mapFile(folder, number));
            ASSERT_TRUE(spoilFile(mapFile(folder, number), kind, 0, error)) << error;
        }
        RunOutcome outcome = finishRun(startRun(folder, label, kEscHeld, kEscIterations));
        expectCleanRun(outcome, false);
        std::map<std::string, int> named = mapsNamed(outcome.log);
        EXPECT_GT(named.size(), 9u) << "more than one floor's maps were opened";
        for (const auto& [map, times] : named) EXPECT_EQ(times, 1) << map;
        EXPECT_NE(outcome.log.find(".csv: " + spoilReason(kind)), std::string::npos) << outcome.log;
    }
}

}  // namespace
