// The player: the arrow keys, the 8-frame step, the doorway pass and the walking sprite.
#include <cstdint>
#include <string>
#include <vector>

#include "case_names.hpp"
#include "directions.hpp"
#include "fixture_files.hpp"
#include "game_data.hpp"
#include "game_fixture.hpp"
#include "headless.hpp"
#include "kit.hpp"
#include "player.hpp"

namespace {

// Each test starts with the player in room 4 at column 4, row 4, facing down, with the frame
// counter at 100. The tests read and write the game's player globals directly. GameTest::SetUp
// runs first, so this placement comes after whatever it sets.
class PlayerTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Column 4, row 4 is the middle of the nine-cell room, so a step in any direction stays
        // inside the room and the doorway rules for the edges never apply.
        placeAt(4, 4, 4);
        playerFacing = DirDown;
        timeCount = 100;
    }

    // Sets only the room and cell. Offsets, motion and facing are left as they are, so tests that
    // start mid-step set those themselves.
    static void placeAt(int room, int col, int row)
    {
        playerRoom = room;
        playerCol = col;
        playerRow = row;
    }

    // Releasing first leaves only the listed keys down. The order they are set in does not pick
    // the winner: the key-order cases show left winning when all four are held and over up alone,
    // while right and up each win over down.
    static void hold(const std::vector<int>& keys)
    {
        headless::releaseAllKeys();
        for (int key : keys) headless::setKeyDown(key, true);
    }

    // The player's part of one play frame: keys, step, then the frame counter.
    static void frame()
    {
        // Input is read before the step, so a key seen on a frame with no step running begins the
        // step in that same frame.
        readPlayerInput();
        stepPlayer();
        ++timeCount;
    }
};

// One key-order case holds its keys together for nine frames, with an optional wall, and gives the
// facing and cell the player must end with.
struct KeyOrderCase {
    const char* name = "";
    std::vector<int> keys{};
    int wallCol = -1;  // a wall at (wallCol, 4) of room 4; -1 for none
    int facing = 0;
    int col = 0;       // after nine frames
    int row = 0;
};

class PlayerKeyOrder : public PlayerTest, public ::testing::WithParamInterface<KeyOrderCase> {};

TEST_P(PlayerKeyOrder, OnlyTheFirstArrowDownIsHandled)
{
    const KeyOrderCase& c = GetParam();
    // Cells are indexed by room, column, row. Kind 1 on the cell left of the start blocks the step
    // that left would take.
    if (c.wallCol >= 0) roomCells[4][c.wallCol][4].kind = 1;
    hold(c.keys);
    // Nine frames make one whole step: eight frames of motion and an arrival frame that reads no
    // key. So no second step has begun when the position is checked.
    for (int i = 0; i < 9; ++i) frame();
    EXPECT_EQ(playerFacing, c.facing);
    EXPECT_EQ(playerCol, c.col);
    EXPECT_EQ(playerRow, c.row);
}

// In the wall case left still wins over up and the player only turns; up is not tried in its
// place.
INSTANTIATE_TEST_SUITE_P(Keys, PlayerKeyOrder,
    ::testing::Values(
        KeyOrderCase{.name = "LeftAndUpAgainstAWallOnlyTurns", .keys = {kKeyLeft, kKeyUp}, .wallCol = 3,
                     .facing = DirLeft, .col = 4, .row = 4},
        KeyOrderCase{.name = "RightAndDownStepsRight", .keys = {kKeyRight, kKeyDown},
                     .facing = DirRight, .col = 5, .row = 4},
        KeyOrderCase{.name = "AllFourStepLeft", .keys = {kKeyDown, kKeyUp, kKeyRight, kKeyLeft},
                     .facing = DirLeft, .col = 3, .row = 4},
        KeyOrderCase{.name = "UpWinsOverDown", .keys = {kKeyUp, kKeyDown}, .facing = DirUp, .col = 4, .row = 3},
        KeyOrderCase{.name = "DownAlone", .keys = {kKeyDown}, .facing = DirDown, .col = 4, .row = 5}),
    caseName);

TEST_F(PlayerTest, AnyCellThatIsNotFloorOnlyTurnsThePlayer)
{
    // Kinds 1, 2 and a negative kind all stop the step, so more than walls are covered.
    for (int kind : {1, 2, -1}) {
        roomCells[4][3][4].kind = kind;
        // Facing is reset on each pass so the turn to the left is seen again for every kind.
        playerFacing = DirDown;
        hold({kKeyLeft});
        frame();
        EXPECT_EQ(playerFacing, DirLeft) << "kind " << kind;
        // Moving and Dx both stay 0, so the blocked step is never begun.
        EXPECT_EQ(playerMoving, 0) << "kind " << kind;
        EXPECT_EQ(playerDx, 0) << "kind " << kind;
        EXPECT_EQ(playerCol, 4) << "kind " << kind;
    }
}

TEST_F(PlayerTest, HeldKeyStepsEveryNineFramesWithOffsetsOfSixPixels)
{
    // Starting at column 0 leaves room for two steps right without reaching the edge column 8.
    placeAt(4, 0, 4);
    hold({kKeyRight});
    std::vector<std::pair<int, int>> seen;  // (column, offset) after each frame's step
    // Nineteen frames are two full nine-frame steps and the first frame of a third.
    for (int i = 0; i < 19; ++i) {
        readPlayerInput();
        stepPlayer();
        seen.emplace_back(playerCol, playerOffsetX);
        ++timeCount;
    }
    std::vector<std::pair<int, int>> expected;
    for (int col = 0; col < 2; ++col) {
        // Each step shows offsets 0, 6, …, 42 over its first eight frames. The arrival frame's
        // next column at offset 0 lies 48 pixels past the start, one more 6-pixel move, so 8 × 6
        // covers one cell.
        for (int e = 0; e < 8; ++e) expected.emplace_back(col, 6 * e);
        expected.emplace_back(col + 1, 0);  // the arrival frame reads no key
    }
    expected.emplace_back(2, 0);  // the next step begins at offset 0
    EXPECT_EQ(seen, expected);
    // A horizontal step never touches the vertical offset.
    EXPECT_EQ(playerOffsetY, 0);
}

struct StepAxisCase {
    const char* name = "";
    int key = 0;
    int offsetX = 0;  // three frames into the step
    int offsetY = 0;
    int col = 0;      // after arrival
    int row = 0;
};

class PlayerStepAxis : public PlayerTest, public ::testing::WithParamInterface<StepAxisCase> {};

// Three frames and a fourth run by hand give an offset of 3 × 6 = 18 on the step's axis, negative
// for left and up, while the cell is still the start. Five more frames reach the ninth, the
// arrival.
TEST_P(PlayerStepAxis, OffsetsGrowAlongTheStepAndTheCellChangesOnArrival)
{
    const StepAxisCase& c = GetParam();
    hold({c.key});
    for (int i = 0; i < 3; ++i) frame();
    readPlayerInput();
    stepPlayer();
    EXPECT_EQ(playerOffsetX, c.offsetX);
    EXPECT_EQ(playerOffsetY, c.offsetY);
    EXPECT_EQ(playerCol, 4);
    EXPECT_EQ(playerRow, 4);
    // Advanced by hand because the fourth frame was run without frame(), so later frames see the
    // counter they would otherwise have.
    ++timeCount;
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(playerCol, c.col);
    EXPECT_EQ(playerRow, c.row);
    EXPECT_EQ(playerMoving, 0);
    EXPECT_EQ(playerOffsetX, 0);
    EXPECT_EQ(playerOffsetY, 0);
}

INSTANTIATE_TEST_SUITE_P(Directions, PlayerStepAxis,
    ::testing::Values(
        StepAxisCase{.name = "Left", .key = kKeyLeft, .offsetX = -18, .offsetY = 0, .col = 3, .row = 4},
        StepAxisCase{.name = "Right", .key = kKeyRight, .offsetX = 18, .offsetY = 0, .col = 5, .row = 4},
        StepAxisCase{.name = "Up", .key = kKeyUp, .offsetX = 0, .offsetY = -18, .col = 4, .row = 3},
        StepAxisCase{.name = "Down", .key = kKeyDown, .offsetX = 0, .offsetY = 18, .col = 4, .row = 5}),
    caseName);

// Right held for one frame begins a step. Up is held during the step's third frame and released
// before arrival. The player still faces right and ends one column right, so a key is not stored
// while a step runs.
TEST_F(PlayerTest, KeyPressedDuringAStepIsLost)
{
    hold({kKeyRight});
    frame();
    headless::releaseAllKeys();
    frame();
    hold({kKeyUp});
    frame();
    headless::releaseAllKeys();
    for (int i = 0; i < 8; ++i) frame();
    EXPECT_EQ(playerFacing, DirRight);
    EXPECT_EQ(playerCol, 5);
    EXPECT_EQ(playerRow, 4);
    EXPECT_EQ(playerMoving, 0);
}

// One doorway case gives the start cell and key, the room pair joined in the door matrix, and the
// expected cell and facing after a single frame.
struct DoorwayCase {
    const char* name = "";
    int room = 0, col = 0, row = 0;
    int key = 0;
    int doorA = -1, doorB = -1;  // the door set in the matrix (both entries); -1 for none
    int toRoom = 0, toCol = 0, toRow = 0;
    int facing = 0;
};

class PlayerDoorway : public PlayerTest, public ::testing::WithParamInterface<DoorwayCase> {};

// The cases treat rooms as a 3 × 3 grid numbered by rows: room 4 has 3 left, 5 right, 1 above and
// 7 below. From an edge cell on the middle line, with the door set, one frame puts the player on
// the opposite edge of the neighbour, on the same line. Facing is kept and no step is running.
TEST_P(PlayerDoorway, PassesOnlyThroughADoorOnTheMiddleLine)
{
    const DoorwayCase& c = GetParam();
    placeAt(c.room, c.col, c.row);
    if (c.doorA >= 0) doorMatrix[c.doorA][c.doorB] = doorMatrix[c.doorB][c.doorA] = 1;
    hold({c.key});
    frame();
    EXPECT_EQ(playerRoom, c.toRoom);
    EXPECT_EQ(playerCol, c.toCol);
    EXPECT_EQ(playerRow, c.toRow);
    EXPECT_EQ(playerFacing, c.facing);
    EXPECT_EQ(playerMoving, 0);
    EXPECT_EQ(playerDx, 0);
    EXPECT_EQ(playerDy, 0);
}

// The last four cases set a door to a room that is not the neighbour in the pressed direction.
// Rooms 2 and 3 differ by one but sit on different grid rows, and 4 lies above 7 and below 1. In
// each case the player only turns.
INSTANTIATE_TEST_SUITE_P(Doorways, PlayerDoorway,
    ::testing::Values(
        DoorwayCase{.name = "LeftIntoRoom3", .room = 4, .col = 0, .row = 4, .key = kKeyLeft,
                    .doorA = 4, .doorB = 3, .toRoom = 3, .toCol = 8, .toRow = 4, .facing = DirLeft},
        DoorwayCase{.name = "RightIntoRoom5", .room = 4, .col = 8, .row = 4, .key = kKeyRight,
                    .doorA = 4, .doorB = 5, .toRoom = 5, .toCol = 0, .toRow = 4, .facing = DirRight},
        DoorwayCase{.name = "UpIntoRoom1", .room = 4, .col = 4, .row = 0, .key = kKeyUp,
                    .doorA = 4, .doorB = 1, .toRoom = 1, .toCol = 4, .toRow = 8, .facing = DirUp},
        DoorwayCase{.name = "DownIntoRoom7", .room = 4, .col = 4, .row = 8, .key = kKeyDown,
                    .doorA = 4, .doorB = 7, .toRoom = 7, .toCol = 4, .toRow = 0, .facing = DirDown},
        DoorwayCase{.name = "OffTheMiddleLine", .room = 4, .col = 0, .row = 3, .key = kKeyLeft,
                    .doorA = 4, .doorB = 3, .toRoom = 4, .toCol = 0, .toRow = 3, .facing = DirLeft},
        DoorwayCase{.name = "NoDoor", .room = 4, .col = 0, .row = 4, .key = kKeyLeft,
                    .doorA = 4, .doorB = 5, .toRoom = 4, .toCol = 0, .toRow = 4, .facing = DirLeft},
        DoorwayCase{.name = "NoLeftNeighbourOfRoom3", .room = 3, .col = 0, .row = 4, .key = kKeyLeft,
                    .doorA = 3, .doorB = 2, .toRoom = 3, .toCol = 0, .toRow = 4, .facing = DirLeft},
        DoorwayCase{.name = "NoRightNeighbourOfRoom2", .room = 2, .col = 8, .row = 4, .key = kKeyRight,
                    .doorA = 2, .doorB = 3, .toRoom = 2, .toCol = 8, .toRow = 4, .facing = DirRight},
        DoorwayCase{.name = "NoNeighbourBelowRoom7", .room = 7, .col = 4, .row = 8, .key = kKeyDown,
                    .doorA = 7, .doorB = 4, .toRoom = 7, .toCol = 4, .toRow = 8, .facing = DirDown},
        DoorwayCase{.name = "NoNeighbourAboveRoom1", .room = 1, .col = 4, .row = 0, .key = kKeyUp,
                    .doorA = 1, .doorB = 4, .toRoom = 1, .toCol = 4, .toRow = 0, .facing = DirUp}),
    caseName);

// Starting at column 1 lets one ordinary step bring the player onto the doorway cell at column 0.
TEST_F(PlayerTest, DoorwayPassCostsOneFrameBetweenSteps)
{
    doorMatrix[4][3] = doorMatrix[3][4] = 1;
    placeAt(4, 1, 4);
    hold({kKeyLeft});
    for (int i = 0; i < 9; ++i) frame();  // the step onto the doorway cell arrives in its ninth frame
    EXPECT_EQ(playerRoom, 4);
    EXPECT_EQ(playerCol, 0);
    frame();  // the pass, in place of a step
    EXPECT_EQ(playerRoom, 3);
    EXPECT_EQ(playerCol, 8);
    EXPECT_EQ(playerMoving, 0);
    frame();  // the first step in the new room begins
    EXPECT_EQ(playerMoving, 1);
    EXPECT_EQ(playerDx, -1);
}

// The landing cell (8, 4) of room 3 is made a wall. Even so, the pass puts the player on it, and
// the next step left, onto the floor at column 7, begins.
TEST_F(PlayerTest, ArrivalCellIsNotLookedAtAndCanBeLeft)
{
    doorMatrix[4][3] = doorMatrix[3][4] = 1;
    roomCells[3][8][4].kind = 1;
    placeAt(4, 0, 4);
    hold({kKeyLeft});
    frame();
    EXPECT_EQ(playerRoom, 3);
    EXPECT_EQ(playerCol, 8);
    frame();
    EXPECT_EQ(playerMoving, 1);  // the step is tested only at its target, a floor cell
    EXPECT_EQ(playerDx, -1);
}

// endPlayerStep is called four frames into an upward step, at offset -18. It clears offsets and
// motion but does not move the player to the target row, and facing stays up.
TEST_F(PlayerTest, EndingAStepKeepsCellAndFacing)
{
    hold({kKeyUp});
    for (int i = 0; i < 4; ++i) frame();
    ASSERT_EQ(playerMoving, 1);
    ASSERT_NE(playerOffsetY, 0);
    endPlayerStep();
    EXPECT_EQ(playerMoving, 0);
    EXPECT_EQ(playerDx, 0);
    EXPECT_EQ(playerDy, 0);
    EXPECT_EQ(playerOffsetX, 0);
    EXPECT_EQ(playerOffsetY, 0);
    EXPECT_EQ(playerRow, 4);
    EXPECT_EQ(playerFacing, DirUp);
}

// Sprite sheets whose 16 frames each have a colour of their own.
std::uint32_t frameColour(int sheet, int frame)
{
    // The sheet and frame parts cannot overlap: the frame term is at most 16 × 0x4000 = 0x40000,
    // below the 0x300000 sheet step. The added 0x80 keeps every colour apart from a cleared
    // screen's 0. Sheet 1, frame 2 gives 0x600000 + 0xC000 + 0x80 = 0x60C080.
    return 0x300000u * static_cast<std::uint32_t>(sheet + 1) + 0x4000u * static_cast<std::uint32_t>(frame + 1) + 0x80u;
}

std::string writeSheet(int sheet)
{
    // The picture is 4 × 48 wide and 48 high, so x / 48 paints four side-by-side 48-pixel frames,
    // numbered 0 to 3, each in its own colour.
    return writePicture(testFilePath("hero_sheet" + std::to_string(sheet) + ".bmp"), 4 * 48, 48,
                        [sheet](int x, int) { return frameColour(sheet, x / 48); });
}

class PlayerSprite : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        for (int sheet = 0; sheet < 4; ++sheet) {
            std::string path = writeSheet(sheet);
            // The cases pass a Hero value to frameColour as the sheet number, so each must equal
            // the index its sheet is loaded under here.
            ASSERT_EQ(loadDividedPicture(path.c_str(), 4, 4, 1, 48, 48, heroSprites[sheet], 0), 0);
        }
        // Clearing leaves every undrawn pixel 0, which the position test checks just outside the
        // sprite.
        clearScreen();
    }

    // The back buffer is read row by row, with kScreenWidth pixels per row.
    static std::uint32_t pixel(int x, int y) { return headless::backBuffer()[y * kScreenWidth + x]; }
};

struct SpriteCase {
    const char* name = "";
    int facing = 0;
    int moving = 0;
    int t = 0;  // timeCount modulo 8
    int sheet = 0;
    int frame = 0;
};

class PlayerSpriteFrame : public PlayerSprite, public ::testing::WithParamInterface<SpriteCase> {};

// The sprite stands on cell (4, 4), at 24 + 48 × 4 = 216 on both axes, and the pixel 20 further in
// lies inside it. 800 is a multiple of 8, so t is the counter's remainder mod 8.
TEST_P(PlayerSpriteFrame, SheetByFacingFrameByCounter)
{
    const SpriteCase& c = GetParam();
    playerFacing = c.facing;
    playerMoving = static_cast<std::uint8_t>(c.moving);
    timeCount = 800 + c.t;
    drawPlayer();
    EXPECT_EQ(pixel(24 + 48 * 4 + 20, 24 + 48 * 4 + 20), frameColour(c.sheet, c.frame));
}

// The cases fit frame = (counter mod 8) / 2 on the left, back and front sheets, and 3 minus that
// on the right sheet, so walking right at 5 shows 3 − 2 = 1. Standing uses the value for 0: frame
// 3 on the right sheet and 0 on the others.
INSTANTIATE_TEST_SUITE_P(Frames, PlayerSpriteFrame,
    ::testing::Values(
        SpriteCase{.name = "RightStandingAt4", .facing = DirRight, .moving = 0, .t = 4, .sheet = HeroRight, .frame = 3},
        SpriteCase{.name = "RightWalkingAt1", .facing = DirRight, .moving = 1, .t = 1, .sheet = HeroRight, .frame = 3},
        SpriteCase{.name = "RightWalkingAt2", .facing = DirRight, .moving = 1, .t = 2, .sheet = HeroRight, .frame = 2},
        SpriteCase{.name = "RightWalkingAt5", .facing = DirRight, .moving = 1, .t = 5, .sheet = HeroRight, .frame = 1},
        SpriteCase{.name = "RightWalkingAt7", .facing = DirRight, .moving = 1, .t = 7, .sheet = HeroRight, .frame = 0},
        SpriteCase{.name = "LeftStandingAt6", .facing = DirLeft, .moving = 0, .t = 6, .sheet = HeroLeft, .frame = 0},
        SpriteCase{.name = "LeftWalkingAt3", .facing = DirLeft, .moving = 1, .t = 3, .sheet = HeroLeft, .frame = 1},
        SpriteCase{.name = "UpWalkingAt5", .facing = DirUp, .moving = 1, .t = 5, .sheet = HeroBack, .frame = 2},
        SpriteCase{.name = "UpWalkingAt0", .facing = DirUp, .moving = 1, .t = 0, .sheet = HeroBack, .frame = 0},
        SpriteCase{.name = "DownWalkingAt6", .facing = DirDown, .moving = 1, .t = 6, .sheet = HeroFront, .frame = 3},
        SpriteCase{.name = "DownStandingAt2", .facing = DirDown, .moving = 0, .t = 2, .sheet = HeroFront, .frame = 0}),
    caseName);

// Cell (2, 3) lies at x = 24 + 96 = 120 and y = 24 + 144 = 168, and the −18 offset moves the
// sprite to x = 102. Counter 808 leaves remainder 0, so walking left shows frame 0. The checks pin
// the 48 × 48 box: its first and last pixels carry the colour, and the pixels just left, right and
// below are black.
TEST_F(PlayerSprite, DrawnAtTheCellPlusTheStepOffset)
{
    placeAt(4, 2, 3);
    playerFacing = DirLeft;
    playerMoving = 1;
    playerDx = -1;
    playerOffsetX = -18;
    timeCount = 808;
    drawPlayer();
    int x = 24 + 96 - 18;
    int y = 24 + 144;
    std::uint32_t colour = frameColour(HeroLeft, 0);
    EXPECT_EQ(pixel(x, y), colour);
    EXPECT_EQ(pixel(x + 47, y + 47), colour);
    EXPECT_EQ(pixel(x - 1, y), 0u);
    EXPECT_EQ(pixel(x + 48, y), 0u);
    EXPECT_EQ(pixel(x, y + 48), 0u);
}

}  // namespace
