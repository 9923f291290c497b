// One frame of play: the pickups, the light, the frame counter, the time limit, the item
// pictures, the time texts, the panel and the status texts.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "case_names.hpp"
#include "directions.hpp"
#include "fixture_files.hpp"
#include "game_data.hpp"
#include "game_fixture.hpp"
#include "headless.hpp"
#include "kit.hpp"
#include "play_frame.hpp"
#include "test_paths.hpp"

namespace {

// Pickup and hero pictures each get a distinct colour, so one pixel tells which picture was drawn
// last on it.
constexpr std::uint32_t kKeyColour = 0xE0C020;
constexpr std::uint32_t kWarpColour = 0x20A0E0;
constexpr std::uint32_t kFinalWarpColour = 0xE020E0;
constexpr std::uint32_t kBatteryColour = 0x20E040;
constexpr std::uint32_t kHeroColour = 0xF08080;
constexpr std::uint32_t kCyan = 0x00FFFF;

// A 48x48 picture of one colour, loaded.
int loadSolid(const std::string& name, std::uint32_t colour)
{
    // Writes a flat 48x48 BMP and loads it. The 48 matches the cell pitch, so a picture fills
    // exactly one cell.
    return loadPicture(writeFlatPicture(testFilePath(name + ".bmp"), 48, 48, colour).c_str(), 0);
}

// A sound of the generated data set.
std::string musicFile(const char* name) { return (kGeneratedData / "Music" / name).string(); }

// A player in the middle of room 4 on an empty floor, with lit pictures and nothing to pick up.
class PlayFrameTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        for (int room = 0; room < kRoomCount; ++room) {
            for (int col = 0; col < kRoomSize; ++col) {
                // Cell (col, row) sits at x 24 + 48 * col and y 24 + 48 * row, for example (5, 3)
                // at (264, 168). Kind 0 makes every cell floor.
                for (int row = 0; row < kRoomSize; ++row) roomCells[room][col][row] = {24 + 48 * col, 24 + 48 * row, 0};
            }
        }
        keyImage = loadSolid("key", kKeyColour);
        warpImage = loadSolid("warp", kWarpColour);
        finalWarpImage = loadSolid("final", kFinalWarpColour);
        batteryImage = loadSolid("battery", kBatteryColour);
        // Masks 1 and 2 share one 240x240 white picture, so both light levels draw the same lit
        // area.
        lightMasks[1] = loadMaskPicture(writeFlatPicture(testFilePath("light.bmp"), 240, 240, 0xFFFFFF).c_str());
        lightMasks[2] = lightMasks[1];
        // A 192x48 strip is cut into four 48x48 frames stored in heroSprites[HeroFront].
        loadDividedPicture(writeFlatPicture(testFilePath("hero.bmp"), 192, 48, kHeroColour).c_str(), 4, 4, 1, 48, 48,
                           heroSprites[HeroFront], 0);
        ASSERT_GT(lightMasks[1], 0);
        gameState = Playing;
        playerRoom = 4;
        playerCol = 4;
        playerRow = 4;
        playerFacing = DirDown;
        lightLevel = 1;
        batteryCount = 2;
        // The warp, key and battery lie in room 8, away from the player. The key and the battery
        // are also marked absent, so nothing is drawn or taken until a test moves them.
        warpSpot = {8, 4, 4};
        keySpot = {8, 1, 1, 0};
        batterySpot = {8, 2, 2, 0};
        timeCount = 40;
    }

    // Loads the pickup sounds from the generated data; false when they cannot be loaded.
    static bool loadPickupSounds()
    {
        keySound = loadSound(musicFile("鍵ゲット.ogg").c_str(), 3, -1);
        batterySound = loadSound(musicFile("電池取得.ogg").c_str(), 3, -1);
        // Draining the recorded calls here leaves only later calls, such as plays, for
        // soundsPlayed.
        headless::takeCalls();
        return keySound > 0 && batterySound > 0;
    }

    // The files of the sounds played since the last look, in order.
    static std::vector<std::string> soundsPlayed()
    {
        std::vector<std::string> played;
        for (const headless::KitCall& call : headless::takeCalls()) {
            if (call.op == "play") {
                // Each pickup sound must be played in once mode; any other mode fails the test.
                EXPECT_EQ(call.mode, kPlayOnce);
                // Only the file name is kept, so the check does not depend on where the generated
                // data lives.
                played.push_back(std::filesystem::path(call.path).filename().string());
            }
        }
        return played;
    }

    static std::uint32_t pixel(int x, int y) { return headless::backBuffer()[y * kScreenWidth + x]; }

    // Collects the half-open rectangle [x0, x1) by [y0, y1) row by row, so two regions compare
    // pixel for pixel.
    static std::vector<std::uint32_t> region(int x0, int y0, int x1, int y1)
    {
        std::vector<std::uint32_t> pixels;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) pixels.push_back(pixel(x, y));
        }
        return pixels;
    }

    static void runFrame()
    {
        // Clearing first keeps pixels from an earlier frame or drawing out of the checks.
        clearScreen();
        playFrame();
    }
};

struct PickupCase {
    const char* name = "";
    bool battery = false;  // the battery's spot, else the key's
    ItemSpot spot{};
    bool taken = false;
};

class PlayFramePickup : public PlayFrameTest, public ::testing::WithParamInterface<PickupCase> {};

TEST_P(PlayFramePickup, ItemOnThePlayersCellIsTakenWithItsSound)
{
    const PickupCase& c = GetParam();
    ASSERT_TRUE(loadPickupSounds()) << "the pickup sounds of the generated data in " << kGeneratedData;
    ItemSpot& spot = c.battery ? batterySpot : keySpot;
    spot = c.spot;
    runFrame();
    std::vector<std::string> expected;
    if (c.taken) expected.push_back(c.battery ? "電池取得.ogg" : "鍵ゲット.ogg");
    EXPECT_EQ(soundsPlayed(), expected);
    // The spot stays present only if it was present and not taken; for example, KeyTakenBefore
    // starts at 0 and stays 0.
    EXPECT_EQ(spot.present, c.spot.present == 1 && !c.taken ? 1 : 0);
    EXPECT_EQ(hasKey, !c.battery && c.taken ? 1 : 0);
    // SetUp leaves two batteries, so a taken battery makes three.
    EXPECT_EQ(batteryCount, c.battery && c.taken ? 3 : 2);
}

INSTANTIATE_TEST_SUITE_P(Spots, PlayFramePickup,
    ::testing::Values(
        PickupCase{.name = "KeyOnTheCell", .battery = false, .spot = {4, 4, 4, 1}, .taken = true},
        PickupCase{.name = "KeyNextToIt", .battery = false, .spot = {4, 5, 4, 1}, .taken = false},
        PickupCase{.name = "KeyInAnotherRoom", .battery = false, .spot = {3, 4, 4, 1}, .taken = false},
        PickupCase{.name = "KeyTakenBefore", .battery = false, .spot = {4, 4, 4, 0}, .taken = false},
        PickupCase{.name = "BatteryOnTheCell", .battery = true, .spot = {4, 4, 4, 1}, .taken = true},
        PickupCase{.name = "BatteryInAnotherRoom", .battery = true, .spot = {5, 4, 4, 1}, .taken = false},
        PickupCase{.name = "BatteryTakenBefore", .battery = true, .spot = {4, 4, 4, 0}, .taken = false}),
    caseName);

TEST_F(PlayFrameTest, KeyIsTakenOnlyInTheFrameTheStepArrives)
{
    keySpot = {4, 5, 4, 1};
    playerMoving = 1;
    playerDx = 1;
    // A step begun seven counts before the frame has not arrived in the first frame, so the key is
    // untouched. In the second frame the player reaches column 5 and takes it.
    playerStepStart = timeCount - 7;
    runFrame();
    EXPECT_EQ(hasKey, 0);
    EXPECT_EQ(keySpot.present, 1);
    runFrame();
    EXPECT_EQ(playerCol, 5);
    EXPECT_EQ(hasKey, 1);
    EXPECT_EQ(keySpot.present, 0);
}

struct LightCase {
    const char* name = "";
    int batteries = 0;
    int light = 0;
    bool space = false;
    bool batteryUnderfoot = false;
    int batteriesAfter = 0;
    int lightAfter = 0;
};

class PlayFrameLight : public PlayFrameTest, public ::testing::WithParamInterface<LightCase> {};

TEST_P(PlayFrameLight, SpaceSpendsABatteryToRaiseTheLightToTwo)
{
    const LightCase& c = GetParam();
    batteryCount = c.batteries;
    lightLevel = c.light;
    if (c.batteryUnderfoot) batterySpot = {4, 4, 4, 1};
    headless::setKeyDown(kKeySpace, c.space);
    runFrame();
    EXPECT_EQ(batteryCount, c.batteriesAfter);
    EXPECT_EQ(lightLevel, c.lightAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayFrameLight,
    ::testing::Values(
        LightCase{.name = "Spent", .batteries = 2, .light = 1, .space = true, .batteriesAfter = 1, .lightAfter = 2},
        LightCase{.name = "NoSpace", .batteries = 2, .light = 1, .space = false, .batteriesAfter = 2, .lightAfter = 1},
        LightCase{.name = "NoBattery", .batteries = 0, .light = 1, .space = true, .batteriesAfter = 0, .lightAfter = 1},
        LightCase{.name = "AlreadyStrong", .batteries = 3, .light = 2, .space = true,
                  .batteriesAfter = 3, .lightAfter = 2},
        LightCase{.name = "BatteryFoundAndSpentInOneFrame", .batteries = 0, .light = 1, .space = true,
                  .batteryUnderfoot = true, .batteriesAfter = 0, .lightAfter = 2}),
    caseName);

TEST_F(PlayFrameTest, SpaceHeldThroughAFloorSpendsOneBattery)
{
    headless::setKeyDown(kKeySpace, true);
    // After the first spend the light is 2, and, as in AlreadyStrong, Space then spends nothing
    // more.
    for (int i = 0; i < 30; ++i) runFrame();
    EXPECT_EQ(batteryCount, 1);
    EXPECT_EQ(lightLevel, 2);
}

TEST_F(PlayFrameTest, TimeLimitEndsTheRunOnlyWhenTheCounterReachesIt)
{
    // From 19999 the counter reaches 20000 and ends the run, while from 20000 it passes to 20001
    // and play goes on. Only reaching the limit exactly ends the run.
    for (auto [before, state] : {std::pair{19998, Playing}, std::pair{19999, GameOver}, std::pair{20000, Playing}}) {
        timeCount = before;
        gameState = Playing;
        runFrame();
        EXPECT_EQ(timeCount, before + 1);
        EXPECT_EQ(gameState, state) << "from " << before;
    }
}

TEST_F(PlayFrameTest, TimeTextShowsTheCounterAfterThisFramesIncrement)
{
    timeCount = 0;
    runFrame();
    std::vector<std::uint32_t> shown = region(250, 0, 480, 20);
    clearScreen();
    drawFormattedText(250, 0, colorOf(0, 0, 255), "TIME");
    // The counter starts at 0, so after this frame's increment the text reads 1.
    drawFormattedText(350, 0, colorOf(0, 0, 255), "1 / 20000");
    std::vector<std::uint32_t> expected = region(250, 0, 480, 20);
    // If there were no font, both regions would be blank and equal; requiring pure blue pixels
    // rules that out.
    ASSERT_NE(std::count(expected.begin(), expected.end(), 0x0000FFu), 0) << "no font";
    EXPECT_EQ(shown, expected);
}

struct StatusCase {
    const char* name = "";
    int batteries = 0;
    int key = 0;
    int floor = 0;
    int light = 0;
    int memos = 0;
    std::vector<const char*> lines{};
};

class PlayFrameStatus : public PlayFrameTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(PlayFrameStatus, FiveLinesOnThePanel)
{
    const StatusCase& c = GetParam();
    batteryCount = c.batteries;
    hasKey = static_cast<std::uint8_t>(c.key);
    floorIndex = c.floor;
    lightLevel = c.light;
    memoCount = c.memos;
    runFrame();
    std::vector<std::uint32_t> shown = region(480, 40, 640, 180);
    clearScreen();
    // The expected picture redraws the cyan panel, then five blue lines at x 490, 20 pixels apart
    // from y 60. Region y 40 to 180 covers all five lines.
    drawRectangle(480, 0, 639, 479, kCyan, 1);
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        drawFormattedText(490, 60 + 20 * static_cast<int>(i), colorOf(0, 0, 255), "%s", c.lines[i]);
    }
    std::vector<std::uint32_t> expected = region(480, 40, 640, 180);
    ASSERT_NE(std::count(expected.begin(), expected.end(), 0x0000FFu), 0) << "no font";
    EXPECT_EQ(shown, expected);
}

// The floor is shown as its index plus 1 (0 as 1, 3 as 4), and the key line switches its mark on
// hasKey.
INSTANTIATE_TEST_SUITE_P(Panels, PlayFrameStatus,
    ::testing::Values(
        StatusCase{.name = "StartOfARun", .batteries = 2, .key = 0, .floor = 0, .light = 1, .memos = 0,
                   .lines = {"電池残り 2 個", "鍵　無", "第1階層", "光の強さ　1", "メモの数　0"}},
        StatusCase{.name = "LateInARun", .batteries = 11, .key = 1, .floor = 3, .light = 2, .memos = 2,
                   .lines = {"電池残り 11 個", "鍵　有", "第4階層", "光の強さ　2", "メモの数　2"}}),
    caseName);

TEST_F(PlayFrameTest, PanelLeavesTheLastColumnAndRowBlackAndTheDarknessCoversThePlayArea)
{
    runFrame();
    // The panel is cyan up to (638, 478), while column 639 and row 479 stay black. Column 479 left
    // of the panel stays black, and so does the unlit play area at (10, 240).
    EXPECT_EQ(pixel(480, 0), kCyan);
    EXPECT_EQ(pixel(638, 478), kCyan);
    EXPECT_EQ(pixel(639, 200), 0u);
    EXPECT_EQ(pixel(560, 479), 0u);
    EXPECT_EQ(pixel(479, 200), 0u);
    EXPECT_EQ(pixel(10, 240), 0u);
    EXPECT_EQ(pixel(559, 400), 0xFFFF00u);  // the minimap's disc on room 4
}

enum class Item { key, warp, battery };

struct ItemPictureCase {
    const char* name = "";
    Item item = Item::key;
    int room = 0;
    int present = 0;
    int floor = 0;
    std::uint32_t colour = 0;  // seen on its cell
};

class PlayFrameItems : public PlayFrameTest, public ::testing::WithParamInterface<ItemPictureCase> {};

TEST_P(PlayFrameItems, ItemPictureOnItsCellInThePlayersRoom)
{
    const ItemPictureCase& c = GetParam();
    floorIndex = c.floor;
    if (c.item == Item::key) keySpot = {c.room, 5, 3, c.present};
    // The warp has no present flag and is always drawn in its room. On floor index 3 it takes the
    // final-warp picture.
    if (c.item == Item::warp) warpSpot = {c.room, 5, 3};
    if (c.item == Item::battery) batterySpot = {c.room, 5, 3, c.present};
    runFrame();
    // The cell's top-left and bottom-right pixels, (264, 168) and (311, 215), show the whole
    // 48-pixel picture covers the cell, or nothing was drawn there.
    EXPECT_EQ(pixel(24 + 48 * 5, 24 + 48 * 3), c.colour);
    EXPECT_EQ(pixel(24 + 48 * 5 + 47, 24 + 48 * 3 + 47), c.colour);
}

INSTANTIATE_TEST_SUITE_P(Items, PlayFrameItems,
    ::testing::Values(
        ItemPictureCase{.name = "Key", .item = Item::key, .room = 4, .present = 1, .floor = 0, .colour = kKeyColour},
        ItemPictureCase{.name = "KeyTaken", .item = Item::key, .room = 4, .present = 0, .floor = 0, .colour = 0},
        ItemPictureCase{.name = "KeyInAnotherRoom", .item = Item::key, .room = 1, .present = 1, .floor = 0,
                        .colour = 0},
        ItemPictureCase{.name = "Warp", .item = Item::warp, .room = 4, .present = 0, .floor = 2, .colour = kWarpColour},
        ItemPictureCase{.name = "FinalWarpOnTheFourthFloor", .item = Item::warp, .room = 4, .present = 0, .floor = 3,
                        .colour = kFinalWarpColour},
        ItemPictureCase{.name = "WarpInAnotherRoom", .item = Item::warp, .room = 7, .present = 0, .floor = 0,
                        .colour = 0},
        ItemPictureCase{.name = "Battery", .item = Item::battery, .room = 4, .present = 1, .floor = 0,
                        .colour = kBatteryColour},
        ItemPictureCase{.name = "BatteryTaken", .item = Item::battery, .room = 4, .present = 0, .floor = 0,
                        .colour = 0}),
    caseName);

TEST_F(PlayFrameTest, PlayerIsDrawnOverTheWarp)
{
    warpSpot = {4, 4, 4};
    runFrame();
    // With the warp on the player's own cell, a pixel inside the cell shows the hero's colour, so
    // the hero is drawn after the warp.
    EXPECT_EQ(pixel(24 + 48 * 4 + 10, 24 + 48 * 4 + 10), kHeroColour);
}

}  // namespace
