// Room cells: their positions, the value of a map field, and rooms loaded from map files.
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "game_data.hpp"
#include "game_fixture.hpp"
#include "headless.hpp"
#include "rooms.hpp"
#include "temp_folder.hpp"
#include "test_paths.hpp"

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

class FieldValueTest : public ::testing::TestWithParam<std::pair<std::string, std::int32_t>> {};

TEST_P(FieldValueTest, ReadsBlanksSignAndDigits)
{
    EXPECT_EQ(fieldValue(GetParam().first), GetParam().second) << '"' << GetParam().first << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, FieldValueTest,
    ::testing::Values(std::pair{"0"s, 0}, std::pair{"1"s, 1}, std::pair{" 1"s, 1}, std::pair{"1 "s, 1},
                      std::pair{"+1"s, 1}, std::pair{"1a"s, 1}, std::pair{"a1"s, 0}, std::pair{"a"s, 0},
                      std::pair{""s, 0}, std::pair{"-"s, 0}, std::pair{"-1"s, -1}, std::pair{"2"s, 2},
                      std::pair{"007"s, 7}, std::pair{" \t\n\v\f\r-12"s, -12}, std::pair{"- 1"s, 0},
                      std::pair{"+-1"s, 0}, std::pair{"0x1A"s, 0}, std::pair{"2147483647"s, kMax},
                      std::pair{"2147483648"s, kMax}, std::pair{"-2147483648"s, kMin},
                      std::pair{"-2147483649"s, kMin}, std::pair{"99999999999999999999999999"s, kMax},
                      std::pair{"-99999999999999999999999999"s, kMin},
                      std::pair{"-00000000000000000000000012"s, -12}));

TEST(InitRoomCells, SetsCornersClearsDoorsAndFloorKeepsKinds)
{
    clearGameData();
    doorMatrix[0][1] = doorMatrix[4][7] = 1;
    floorIndex = 3;
    roomCells[5][2][6].kind = 1;
    initRoomCells();
    for (int room = 0; room < kRoomCount; ++room) {
        EXPECT_EQ(roomCells[room][0][0].pixelX, 24);
        EXPECT_EQ(roomCells[room][0][0].pixelY, 24);
        EXPECT_EQ(roomCells[room][8][8].pixelX, 408);
        EXPECT_EQ(roomCells[room][8][8].pixelY, 408);
        EXPECT_EQ(roomCells[room][8][0].pixelX, 408) << "column first, then row";
        EXPECT_EQ(roomCells[room][8][0].pixelY, 24);
        for (int other = 0; other < kRoomCount; ++other) EXPECT_EQ(doorMatrix[room][other], 0);
    }
    EXPECT_EQ(floorIndex, 0);
    EXPECT_EQ(roomCells[5][2][6].kind, 1);
}

// Rows y of columns x, as a map file writes them.
using Grid = std::vector<std::vector<std::int32_t>>;

// tests/data/maps/plain.csv; -1 and 2 are stored as they stand.
const Grid plainRoom = {
    {1, 1, 1, 1, 0, 1, 1, 1, 1}, {1, 0, 0, 0, 0, 0, 0, 2, 1}, {1, 0, 1, 1, 0, 1, 0, 0, 1},
    {1, 0, 0, 1, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 1, 0, 0, 0}, {1, 1, 0, 1, 0, 1, 1, 0, 1},
    {1, -1, 0, 1, 0, 0, 0, 0, 1}, {1, 0, 1, 1, 1, 0, 1, 0, 1}, {1, 1, 1, 1, 0, 1, 1, 1, 1},
};

// tests/data/maps/short.csv: two rows, a row of four fields, a row of commas, a row of blanks.
const Grid shortRoom = {
    {1, 1, 1, 1, 0, 1, 1, 1, 1}, {1, 0, 0, 0, 0, 0, 0, 2, 1}, {1, 0, 1, 1, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0},
};

const Grid wallRoom(9, std::vector<std::int32_t>(9, 1));
const Grid floorRoom(9, std::vector<std::int32_t>(9, 0));

Grid kindsOf(int room)
{
    Grid grid(9, std::vector<std::int32_t>(9));
    for (int x = 0; x < kRoomSize; ++x)
        for (int y = 0; y < kRoomSize; ++y) grid[y][x] = roomCells[room][x][y].kind;
    return grid;
}

void fillKinds(int room, const Grid& grid)
{
    for (int x = 0; x < kRoomSize; ++x)
        for (int y = 0; y < kRoomSize; ++y) roomCells[room][x][y].kind = grid[y][x];
}

// A working directory holding a パズル folder, for as long as the test runs.
class LoadRoomMapTest : public GameTest {
protected:
    std::optional<TempWorkFolder> folder;
    fs::path dir;
    std::vector<int> draws;

    void SetUp() override
    {
        GameTest::SetUp();
        dir = folder.emplace("rooms").path();
        fs::create_directories(dir / "パズル");
        initRoomCells();
    }
    void TearDown() override
    {
        folder.reset();
        GameTest::TearDown();
    }

    // Puts a map fixture in place as map number n.
    void installMap(const std::string& fixture, int n)
    {
        fs::copy_file(kFixtureData / "maps" / fixture, dir / "パズル" / ("map" + std::to_string(n) + ".csv"));
    }

    // The map number drawn is n; every draw's limit is noted.
    void drawMap(int n)
    {
        headless::setRandomScript([this, n](int limit) {
            draws.push_back(limit);
            return n;
        });
    }
};

class MapFixtureTest : public LoadRoomMapTest, public ::testing::WithParamInterface<std::pair<const char*, const Grid*>> {};

TEST_P(MapFixtureTest, GivesTheRoomItsKinds)
{
    installMap(GetParam().first, 42);
    drawMap(42);
    fillKinds(3, wallRoom);
    loadRoomMap(3);
    EXPECT_EQ(kindsOf(3), *GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Rooms, MapFixtureTest,
                         ::testing::Values(std::pair{"plain.csv", &plainRoom},
                                           std::pair{"blank_lines.csv", &plainRoom},
                                           std::pair{"extra_rows_fields.csv", &plainRoom},
                                           std::pair{"spaced_values.csv", &plainRoom},
                                           std::pair{"short.csv", &shortRoom}),
                         [](const auto& test) {
                             std::string name = test.param.first;
                             return name.substr(0, name.find('.')) + "_" + std::to_string(test.index);
                         });

TEST_F(LoadRoomMapTest, MissingMapGivesAFloorRoomAndTouchesNoOtherRoom)
{
    for (int room = 0; room < kRoomCount; ++room) fillKinds(room, wallRoom);
    drawMap(7);
    loadRoomMap(4);
    for (int room = 0; room < kRoomCount; ++room) EXPECT_EQ(kindsOf(room), room == 4 ? floorRoom : wallRoom) << room;
    EXPECT_EQ(roomCells[4][8][8].pixelX, 408) << "positions stay";

    std::vector<std::string> ops;
    for (const auto& call : headless::takeCalls()) ops.push_back(call.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"openFile", "isEndOfFile", "closeFile"}));
}

TEST_F(LoadRoomMapTest, OneDrawUpTo150PicksTheFileByItsNumber)
{
    for (int n : {0, 7, 150}) {
        installMap("plain.csv", n);
        drawMap(n);
        headless::takeCalls();
        fillKinds(0, floorRoom);
        loadRoomMap(0);
        EXPECT_EQ(kindsOf(0), plainRoom) << n;
        auto calls = headless::takeCalls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front().op, "openFile");
        EXPECT_EQ(calls.front().path, "パズル\\map" + std::to_string(n) + ".csv");
    }
    EXPECT_EQ(draws, (std::vector<int>{150, 150, 150}));
}

TEST_F(LoadRoomMapTest, DrawsBeforeOpeningTheFile)
{
    std::size_t callsAtDraw = 99;
    headless::setRandomScript([&callsAtDraw](int) {
        callsAtDraw = headless::takeCalls().size();
        return 0;
    });
    loadRoomMap(0);
    EXPECT_EQ(callsAtDraw, 0u);
}

}  // namespace
