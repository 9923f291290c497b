// Room cells: their positions, the value of a map field, and rooms loaded from map files.
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "case_names.hpp"
#include "game_data.hpp"
#include "game_fixture.hpp"
#include "headless.hpp"
#include "kit_core.hpp"
#include "rooms.hpp"
#include "temp_folder.hpp"
#include "test_paths.hpp"

namespace fs = std::filesystem;

namespace {

// The int32 bounds that fieldValue clamps to, as the out-of-range cases below expect.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// One input text for fieldValue and the number it must give; name labels the generated test case.
struct FieldCase {
    const char* name = "";
    std::string text{};
    std::int32_t value = 0;
};

class FieldValueTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldValueTest, ReadsBlanksSignAndDigits)
{
    // The input is printed between quotes so that blanks in a failing case can be seen.
    EXPECT_EQ(fieldValue(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// The cases show how fieldValue reads: all six kinds of leading blank are skipped and one + or -
// sign is taken. Digits are then read up to the first non-digit, so "1a" gives 1 while "a1", "- 1"
// and "+-1" give 0. Text with nothing to read gives 0. Values past int32 clamp to kMax or kMin
// rather than wrapping, and leading zeros never count toward overflow, so "-000…012" is -12.
const FieldCase fieldCases[] = {
    {.name = "Zero", .text = "0", .value = 0},
    {.name = "One", .text = "1", .value = 1},
    {.name = "LeadingBlank", .text = " 1", .value = 1},
    {.name = "TrailingBlank", .text = "1 ", .value = 1},
    {.name = "PlusSign", .text = "+1", .value = 1},
    {.name = "DigitsThenLetter", .text = "1a", .value = 1},
    {.name = "LetterFirst", .text = "a1", .value = 0},
    {.name = "Letter", .text = "a", .value = 0},
    {.name = "Empty", .text = "", .value = 0},
    {.name = "LoneMinus", .text = "-", .value = 0},
    {.name = "MinusOne", .text = "-1", .value = -1},
    {.name = "Two", .text = "2", .value = 2},
    {.name = "LeadingZeros", .text = "007", .value = 7},
    {.name = "EveryKindOfLeadingBlank", .text = " \t\n\v\f\r-12", .value = -12},
    {.name = "BlankAfterMinus", .text = "- 1", .value = 0},
    {.name = "TwoSigns", .text = "+-1", .value = 0},
    {.name = "HexIsNotRead", .text = "0x1A", .value = 0},
    {.name = "Largest", .text = "2147483647", .value = kMax},
    {.name = "AboveLargestStaysLargest", .text = "2147483648", .value = kMax},
    {.name = "Smallest", .text = "-2147483648", .value = kMin},
    {.name = "BelowSmallestStaysSmallest", .text = "-2147483649", .value = kMin},
    {.name = "FarAboveStaysLargest", .text = "99999999999999999999999999", .value = kMax},
    {.name = "FarBelowStaysSmallest", .text = "-99999999999999999999999999", .value = kMin},
    {.name = "ManyLeadingZeros", .text = "-00000000000000000000000012", .value = -12},
};

// One test is made for each entry of fieldCases.
INSTANTIATE_TEST_SUITE_P(Rooms, FieldValueTest, ::testing::ValuesIn(fieldCases), caseName);

// Doors, floorIndex and one cell kind are set beforehand, so the test can see initRoomCells reset
// the first two and leave the third.
TEST(InitRoomCells, SetsCornersClearsDoorsAndFloorKeepsKinds)
{
    clearGameData();
    doorMatrix[0][1] = doorMatrix[4][7] = 1;
    floorIndex = 3;
    roomCells[5][2][6].kind = 1;
    initRoomCells();
    for (int room = 0; room < kRoomCount; ++room) {
        // Cell (0,0) sits at 24 and cell (8,8) at 408: 24 + 8 × 48 = 408, so cells are 48 pixels
        // apart after a 24-pixel margin.
        EXPECT_EQ(roomCells[room][0][0].pixelX, 24);
        EXPECT_EQ(roomCells[room][0][0].pixelY, 24);
        EXPECT_EQ(roomCells[room][8][8].pixelX, 408);
        EXPECT_EQ(roomCells[room][8][8].pixelY, 408);
        // The first index after the room is the column x, so [8][0] has pixelX 408 but pixelY 24.
        EXPECT_EQ(roomCells[room][8][0].pixelX, 408) << "column first, then row";
        EXPECT_EQ(roomCells[room][8][0].pixelY, 24);
        // Every pair of rooms, including the two given doors above, ends with no door.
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

// An all-wall grid shows that a load overwrote every cell, and an all-floor grid is what a missing
// map leaves.
const Grid wallRoom(9, std::vector<std::int32_t>(9, 1));
const Grid floorRoom(9, std::vector<std::int32_t>(9, 0));

// Copies the room's kinds into a grid indexed [y][x]. This transposes roomCells' [x][y], so the
// result compares directly with map literals written row by row.
Grid kindsOf(int room)
{
    Grid grid(9, std::vector<std::int32_t>(9));
    for (int x = 0; x < kRoomSize; ++x)
        for (int y = 0; y < kRoomSize; ++y) grid[y][x] = roomCells[room][x][y].kind;
    return grid;
}

// The inverse of kindsOf; grid must be at least 9×9, indexed by row y, then column x.
void fillKinds(int room, const Grid& grid)
{
    for (int x = 0; x < kRoomSize; ++x)
        for (int y = 0; y < kRoomSize; ++y) roomCells[room][x][y].kind = grid[y][x];
}

// A working directory holding a パズル folder, for as long as the test runs.
class LoadRoomMapTest : public GameTest {
protected:
    // Kept optional so that TearDown can remove the temporary folder before GameTest::TearDown
    // runs.
    std::optional<TempWorkFolder> folder;
    fs::path dir;
    std::vector<int> draws;

    void SetUp() override
    {
        GameTest::SetUp();
        // Map files go in the パズル subfolder of the temporary working folder.
        dir = folder.emplace("rooms").path();
        fs::create_directories(dir / "パズル");
        // Every room gets its positions before any load, so tests can check that loading keeps
        // them.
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
        // n = 42 gives map42.csv. copy_file with default options fails if the target exists, so
        // each number can be installed once per test.
        fs::copy_file(kFixtureData / "maps" / fixture, dir / "パズル" / ("map" + std::to_string(n) + ".csv"));
    }

    // The map number drawn is n; every draw's limit is noted.
    void drawMap(int n)
    {
        // The scripted random source notes each limit loadRoomMap asks for and always answers n,
        // whatever the limit.
        kitcore::setRandomScript([this, n](int limit) {
            draws.push_back(limit);
            return n;
        });
    }
};

struct MapCase {
    const char* name = "";
    const char* file = "";        // in tests/data/maps
    const Grid* kinds = nullptr;  // the room it gives
};

class MapFixtureTest : public LoadRoomMapTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(MapFixtureTest, GivesTheRoomItsKinds)
{
    // Room 3 is walled first, so each 0 in the result proves the map wrote that cell.
    installMap(GetParam().file, 42);
    drawMap(42);
    fillKinds(3, wallRoom);
    loadRoomMap(3);
    EXPECT_EQ(kindsOf(3), *GetParam().kinds);
}

// Blank lines, rows and fields past nine, and blanks around values all leave plainRoom. In the
// short file a row of four fields fills only its first four cells, and the rows it lacks stay 0.
const MapCase mapCases[] = {
    {.name = "Plain", .file = "plain.csv", .kinds = &plainRoom},
    {.name = "BlankLines", .file = "blank_lines.csv", .kinds = &plainRoom},
    {.name = "ExtraRowsAndFields", .file = "extra_rows_fields.csv", .kinds = &plainRoom},
    {.name = "SpacedValues", .file = "spaced_values.csv", .kinds = &plainRoom},
    {.name = "Short", .file = "short.csv", .kinds = &shortRoom},
};

INSTANTIATE_TEST_SUITE_P(Rooms, MapFixtureTest, ::testing::ValuesIn(mapCases), caseName);

TEST_F(LoadRoomMapTest, MissingMapGivesAFloorRoomAndTouchesNoOtherRoom)
{
    // Every room is walled, so any room the load touched would stop matching wallRoom.
    for (int room = 0; room < kRoomCount; ++room) fillKinds(room, wallRoom);
    drawMap(7);
    loadRoomMap(4);
    for (int room = 0; room < kRoomCount; ++room) EXPECT_EQ(kindsOf(room), room == 4 ? floorRoom : wallRoom) << room;
    // Clearing the kinds leaves the pixel positions set by initRoomCells.
    EXPECT_EQ(roomCells[4][8][8].pixelX, 408) << "positions stay";

    std::vector<std::string> ops;
    for (const auto& call : headless::takeCalls()) ops.push_back(call.op);
    // With no file the only kit calls are one open, one end-of-file check and one close, so
    // nothing is read.
    EXPECT_EQ(ops, (std::vector<std::string>{"openFile", "isEndOfFile", "closeFile"}));
}

TEST_F(LoadRoomMapTest, OneDrawUpTo150PicksTheFileByItsNumber)
{
    // 0 and 150 are both ends of the drawn range, and 7 is a value inside it.
    for (int n : {0, 7, 150}) {
        installMap("plain.csv", n);
        drawMap(n);
        // Drains the calls left by the previous pass, so calls.front() is this load's open.
        headless::takeCalls();
        fillKinds(0, floorRoom);
        loadRoomMap(0);
        EXPECT_EQ(kindsOf(0), plainRoom) << n;
        auto calls = headless::takeCalls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front().op, "openFile");
        // The path is relative, with a backslash separator; n = 7 gives "パズル\map7.csv".
        EXPECT_EQ(calls.front().path, "パズル\\map" + std::to_string(n) + ".csv");
    }
    // Each load draws exactly once, with limit 150 every time.
    EXPECT_EQ(draws, (std::vector<int>{150, 150, 150}));
}

TEST_F(LoadRoomMapTest, DrawsBeforeOpeningTheFile)
{
    // 99 is a sentinel that the scripted draw must overwrite.
    std::size_t callsAtDraw = 99;
    kitcore::setRandomScript([&callsAtDraw](int) {
        // A count of 0 at the moment of the draw means loadRoomMap has made no kit call yet, so
        // the file is opened only once its number is known.
        callsAtDraw = headless::takeCalls().size();
        return 0;
    });
    loadRoomMap(0);
    EXPECT_EQ(callsAtDraw, 0u);
}

}  // namespace
