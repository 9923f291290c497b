// The player: the arrow keys, the 8-frame step, the doorway pass and the walking sprite.
#include <cstdint>
#include <string>
#include <vector>

#include "directions.hpp"
#include "fixture_files.hpp"
#include "game_data.hpp"
#include "game_fixture.hpp"
#include "headless.hpp"
#include "kit.hpp"
#include "player.hpp"

namespace {

class PlayerTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        placeAt(4, 4, 4);
        playerFacing = DirDown;
        timeCount = 100;
    }

    static void placeAt(int room, int col, int row)
    {
        playerRoom = room;
        playerCol = col;
        playerRow = row;
    }

    static void hold(const std::vector<int>& keys)
    {
        headless::releaseAllKeys();
        for (int key : keys) headless::setKeyDown(key, true);
    }

    // The player's part of one play frame: keys, step, then the frame counter.
    static void frame()
    {
        readPlayerInput();
        stepPlayer();
        ++timeCount;
    }
};

struct KeyOrderCase {
    const char* name;
    std::vector<int> keys;
    int wallCol;  // a wall at (wallCol, 4) of room 4; -1 for none
    int facing;
    int col;      // column after nine frames
    int row;
};

class PlayerKeyOrder : public PlayerTest, public ::testing::WithParamInterface<KeyOrderCase> {};

TEST_P(PlayerKeyOrder, OnlyTheFirstArrowDownIsHandled)
{
    const KeyOrderCase& c = GetParam();
    if (c.wallCol >= 0) roomCells[4][c.wallCol][4].kind = 1;
    hold(c.keys);
    for (int i = 0; i < 9; ++i) frame();
    EXPECT_EQ(playerFacing, c.facing);
    EXPECT_EQ(playerCol, c.col);
    EXPECT_EQ(playerRow, c.row);
}

INSTANTIATE_TEST_SUITE_P(Keys, PlayerKeyOrder,
    ::testing::Values(
        KeyOrderCase{"LeftAndUpAgainstAWallOnlyTurns", {kKeyLeft, kKeyUp}, 3, DirLeft, 4, 4},
        KeyOrderCase{"RightAndDownStepsRight", {kKeyRight, kKeyDown}, -1, DirRight, 5, 4},
        KeyOrderCase{"AllFourStepLeft", {kKeyDown, kKeyUp, kKeyRight, kKeyLeft}, -1, DirLeft, 3, 4},
        KeyOrderCase{"UpWinsOverDown", {kKeyUp, kKeyDown}, -1, DirUp, 4, 3},
        KeyOrderCase{"DownAlone", {kKeyDown}, -1, DirDown, 4, 5}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PlayerTest, AnyCellThatIsNotFloorOnlyTurnsThePlayer)
{
    for (int kind : {1, 2, -1}) {
        roomCells[4][3][4].kind = kind;
        playerFacing = DirDown;
        hold({kKeyLeft});
        frame();
        EXPECT_EQ(playerFacing, DirLeft) << "kind " << kind;
        EXPECT_EQ(playerMoving, 0) << "kind " << kind;
        EXPECT_EQ(playerDx, 0) << "kind " << kind;
        EXPECT_EQ(playerCol, 4) << "kind " << kind;
    }
}

TEST_F(PlayerTest, HeldKeyStepsEveryNineFramesWithOffsetsOfSixPixels)
{
    placeAt(4, 0, 4);
    hold({kKeyRight});
    std::vector<std::pair<int, int>> seen;  // (column, offset) after each frame's step
    for (int i = 0; i < 19; ++i) {
        readPlayerInput();
        stepPlayer();
        seen.emplace_back(playerCol, playerOffsetX);
        ++timeCount;
    }
    std::vector<std::pair<int, int>> expected;
    for (int col = 0; col < 2; ++col) {
        for (int e = 0; e < 8; ++e) expected.emplace_back(col, 6 * e);
        expected.emplace_back(col + 1, 0);  // the arrival frame reads no key
    }
    expected.emplace_back(2, 0);  // the next step begins at offset 0
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(playerOffsetY, 0);
}

struct StepAxisCase {
    int key;
    int offsetX;  // three frames into the step
    int offsetY;
    int col;      // after arrival
    int row;
};

class PlayerStepAxis : public PlayerTest, public ::testing::WithParamInterface<StepAxisCase> {};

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
    ++timeCount;
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(playerCol, c.col);
    EXPECT_EQ(playerRow, c.row);
    EXPECT_EQ(playerMoving, 0);
    EXPECT_EQ(playerOffsetX, 0);
    EXPECT_EQ(playerOffsetY, 0);
}

INSTANTIATE_TEST_SUITE_P(Directions, PlayerStepAxis,
    ::testing::Values(StepAxisCase{kKeyLeft, -18, 0, 3, 4}, StepAxisCase{kKeyRight, 18, 0, 5, 4},
                      StepAxisCase{kKeyUp, 0, -18, 4, 3}, StepAxisCase{kKeyDown, 0, 18, 4, 5}));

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

struct DoorwayCase {
    const char* name;
    int room, col, row;
    int key;
    int doorA, doorB;  // the door set in the matrix (both entries); -1 for none
    int toRoom, toCol, toRow;
    int facing;
};

class PlayerDoorway : public PlayerTest, public ::testing::WithParamInterface<DoorwayCase> {};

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

INSTANTIATE_TEST_SUITE_P(Doorways, PlayerDoorway,
    ::testing::Values(
        DoorwayCase{"LeftIntoRoom3", 4, 0, 4, kKeyLeft, 4, 3, 3, 8, 4, DirLeft},
        DoorwayCase{"RightIntoRoom5", 4, 8, 4, kKeyRight, 4, 5, 5, 0, 4, DirRight},
        DoorwayCase{"UpIntoRoom1", 4, 4, 0, kKeyUp, 4, 1, 1, 4, 8, DirUp},
        DoorwayCase{"DownIntoRoom7", 4, 4, 8, kKeyDown, 4, 7, 7, 4, 0, DirDown},
        DoorwayCase{"OffTheMiddleLine", 4, 0, 3, kKeyLeft, 4, 3, 4, 0, 3, DirLeft},
        DoorwayCase{"NoDoor", 4, 0, 4, kKeyLeft, 4, 5, 4, 0, 4, DirLeft},
        DoorwayCase{"NoLeftNeighbourOfRoom3", 3, 0, 4, kKeyLeft, 3, 2, 3, 0, 4, DirLeft},
        DoorwayCase{"NoRightNeighbourOfRoom2", 2, 8, 4, kKeyRight, 2, 3, 2, 8, 4, DirRight},
        DoorwayCase{"NoNeighbourBelowRoom7", 7, 4, 8, kKeyDown, 7, 4, 7, 4, 8, DirDown},
        DoorwayCase{"NoNeighbourAboveRoom1", 1, 4, 0, kKeyUp, 1, 4, 1, 4, 0, DirUp}),
    [](const auto& test) { return std::string(test.param.name); });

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
    return 0x300000u * static_cast<std::uint32_t>(sheet + 1) + 0x4000u * static_cast<std::uint32_t>(frame + 1) + 0x80u;
}

std::string writeSheet(int sheet)
{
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
            ASSERT_EQ(loadDividedPicture(path.c_str(), 4, 4, 1, 48, 48, heroSprites[sheet], 0), 0);
        }
        clearScreen();
    }

    static std::uint32_t pixel(int x, int y) { return headless::backBuffer()[y * kScreenWidth + x]; }
};

struct SpriteCase {
    int facing;
    int moving;
    int t;  // timeCount modulo 8
    int sheet;
    int frame;
};

class PlayerSpriteFrame : public PlayerSprite, public ::testing::WithParamInterface<SpriteCase> {};

TEST_P(PlayerSpriteFrame, SheetByFacingFrameByCounter)
{
    const SpriteCase& c = GetParam();
    playerFacing = c.facing;
    playerMoving = static_cast<std::uint8_t>(c.moving);
    timeCount = 800 + c.t;
    drawPlayer();
    EXPECT_EQ(pixel(24 + 48 * 4 + 20, 24 + 48 * 4 + 20), frameColour(c.sheet, c.frame));
}

INSTANTIATE_TEST_SUITE_P(Frames, PlayerSpriteFrame,
    ::testing::Values(
        SpriteCase{DirRight, 0, 4, HeroRight, 3}, SpriteCase{DirRight, 1, 1, HeroRight, 3},
        SpriteCase{DirRight, 1, 2, HeroRight, 2}, SpriteCase{DirRight, 1, 5, HeroRight, 1},
        SpriteCase{DirRight, 1, 7, HeroRight, 0}, SpriteCase{DirLeft, 0, 6, HeroLeft, 0},
        SpriteCase{DirLeft, 1, 3, HeroLeft, 1}, SpriteCase{DirUp, 1, 5, HeroBack, 2},
        SpriteCase{DirUp, 1, 0, HeroBack, 0}, SpriteCase{DirDown, 1, 6, HeroFront, 3},
        SpriteCase{DirDown, 0, 2, HeroFront, 0}));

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
