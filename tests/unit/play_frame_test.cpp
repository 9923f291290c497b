// One frame of play: the pickups, the light, the frame counter, the time limit, the item
// pictures, the time texts, the panel and the status texts.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "directions.hpp"
#include "fixture_files.hpp"
#include "game_data.hpp"
#include "game_fixture.hpp"
#include "headless.hpp"
#include "kit.hpp"
#include "play_frame.hpp"
#include "test_paths.hpp"

namespace {

constexpr std::uint32_t kKeyColour = 0xE0C020;
constexpr std::uint32_t kWarpColour = 0x20A0E0;
constexpr std::uint32_t kFinalWarpColour = 0xE020E0;
constexpr std::uint32_t kBatteryColour = 0x20E040;
constexpr std::uint32_t kHeroColour = 0xF08080;
constexpr std::uint32_t kCyan = 0x00FFFF;

// A 48x48 picture of one colour, loaded.
int loadSolid(const std::string& name, std::uint32_t colour)
{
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
                for (int row = 0; row < kRoomSize; ++row) roomCells[room][col][row] = {24 + 48 * col, 24 + 48 * row, 0};
            }
        }
        keyImage = loadSolid("key", kKeyColour);
        warpImage = loadSolid("warp", kWarpColour);
        finalWarpImage = loadSolid("final", kFinalWarpColour);
        batteryImage = loadSolid("battery", kBatteryColour);
        lightMasks[1] = loadMaskPicture(writeFlatPicture(testFilePath("light.bmp"), 240, 240, 0xFFFFFF).c_str());
        lightMasks[2] = lightMasks[1];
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
        headless::takeCalls();
        return keySound > 0 && batterySound > 0;
    }

    // The files of the sounds played since the last look, in order.
    static std::vector<std::string> soundsPlayed()
    {
        std::vector<std::string> played;
        for (const headless::KitCall& call : headless::takeCalls()) {
            if (call.op == "play") {
                EXPECT_EQ(call.mode, kPlayOnce);
                played.push_back(std::filesystem::path(call.path).filename().string());
            }
        }
        return played;
    }

    static std::uint32_t pixel(int x, int y) { return headless::backBuffer()[y * kScreenWidth + x]; }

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
        clearScreen();
        playFrame();
    }
};

struct PickupCase {
    const char* name;
    bool battery;        // the battery's spot, else the key's
    ItemSpot spot;
    bool taken;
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
    EXPECT_EQ(spot.present, c.spot.present == 1 && !c.taken ? 1 : 0);
    EXPECT_EQ(hasKey, !c.battery && c.taken ? 1 : 0);
    EXPECT_EQ(batteryCount, c.battery && c.taken ? 3 : 2);
}

INSTANTIATE_TEST_SUITE_P(Spots, PlayFramePickup,
    ::testing::Values(PickupCase{"KeyOnTheCell", false, {4, 4, 4, 1}, true},
                      PickupCase{"KeyNextToIt", false, {4, 5, 4, 1}, false},
                      PickupCase{"KeyInAnotherRoom", false, {3, 4, 4, 1}, false},
                      PickupCase{"KeyTakenBefore", false, {4, 4, 4, 0}, false},
                      PickupCase{"BatteryOnTheCell", true, {4, 4, 4, 1}, true},
                      PickupCase{"BatteryInAnotherRoom", true, {5, 4, 4, 1}, false},
                      PickupCase{"BatteryTakenBefore", true, {4, 4, 4, 0}, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PlayFrameTest, KeyIsTakenOnlyInTheFrameTheStepArrives)
{
    keySpot = {4, 5, 4, 1};
    playerMoving = 1;
    playerDx = 1;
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
    const char* name;
    int batteries;
    int light;
    bool space;
    bool batteryUnderfoot;
    int batteriesAfter;
    int lightAfter;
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
    ::testing::Values(LightCase{"Spent", 2, 1, true, false, 1, 2},
                      LightCase{"NoSpace", 2, 1, false, false, 2, 1},
                      LightCase{"NoBattery", 0, 1, true, false, 0, 1},
                      LightCase{"AlreadyStrong", 3, 2, true, false, 3, 2},
                      LightCase{"BatteryFoundAndSpentInOneFrame", 0, 1, true, true, 0, 2}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PlayFrameTest, SpaceHeldThroughAFloorSpendsOneBattery)
{
    headless::setKeyDown(kKeySpace, true);
    for (int i = 0; i < 30; ++i) runFrame();
    EXPECT_EQ(batteryCount, 1);
    EXPECT_EQ(lightLevel, 2);
}

TEST_F(PlayFrameTest, TimeLimitEndsTheRunOnlyWhenTheCounterReachesIt)
{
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
    drawFormattedText(350, 0, colorOf(0, 0, 255), "1 / 20000");
    std::vector<std::uint32_t> expected = region(250, 0, 480, 20);
    ASSERT_NE(std::count(expected.begin(), expected.end(), 0x0000FFu), 0) << "no font";
    EXPECT_EQ(shown, expected);
}

struct StatusCase {
    const char* name;
    int batteries;
    int key;
    int floor;
    int light;
    int memos;
    std::vector<const char*> lines;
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
    drawRectangle(480, 0, 639, 479, kCyan, 1);
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        drawFormattedText(490, 60 + 20 * static_cast<int>(i), colorOf(0, 0, 255), "%s", c.lines[i]);
    }
    std::vector<std::uint32_t> expected = region(480, 40, 640, 180);
    ASSERT_NE(std::count(expected.begin(), expected.end(), 0x0000FFu), 0) << "no font";
    EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(Panels, PlayFrameStatus,
    ::testing::Values(
        StatusCase{"StartOfARun", 2, 0, 0, 1, 0,
                   {"電池残り 2 個", "鍵　無", "第1階層", "光の強さ　1", "メモの数　0"}},
        StatusCase{"LateInARun", 11, 1, 3, 2, 2,
                   {"電池残り 11 個", "鍵　有", "第4階層", "光の強さ　2", "メモの数　2"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PlayFrameTest, PanelLeavesTheLastColumnAndRowBlackAndTheDarknessCoversThePlayArea)
{
    runFrame();
    EXPECT_EQ(pixel(480, 0), kCyan);
    EXPECT_EQ(pixel(638, 478), kCyan);
    EXPECT_EQ(pixel(639, 200), 0u);
    EXPECT_EQ(pixel(560, 479), 0u);
    EXPECT_EQ(pixel(479, 200), 0u);
    EXPECT_EQ(pixel(10, 240), 0u);
    EXPECT_EQ(pixel(559, 400), 0xFFFF00u);  // the minimap's disc on room 4
}

struct ItemPictureCase {
    const char* name;
    int item;  // 0 key, 1 warp, 2 battery
    int room;
    int present;
    int floor;
    std::uint32_t colour;
};

class PlayFrameItems : public PlayFrameTest, public ::testing::WithParamInterface<ItemPictureCase> {};

TEST_P(PlayFrameItems, ItemPictureOnItsCellInThePlayersRoom)
{
    const ItemPictureCase& c = GetParam();
    floorIndex = c.floor;
    if (c.item == 0) keySpot = {c.room, 5, 3, c.present};
    if (c.item == 1) warpSpot = {c.room, 5, 3};
    if (c.item == 2) batterySpot = {c.room, 5, 3, c.present};
    runFrame();
    EXPECT_EQ(pixel(24 + 48 * 5, 24 + 48 * 3), c.colour);
    EXPECT_EQ(pixel(24 + 48 * 5 + 47, 24 + 48 * 3 + 47), c.colour);
}

INSTANTIATE_TEST_SUITE_P(Items, PlayFrameItems,
    ::testing::Values(ItemPictureCase{"Key", 0, 4, 1, 0, kKeyColour},
                      ItemPictureCase{"KeyTaken", 0, 4, 0, 0, 0},
                      ItemPictureCase{"KeyInAnotherRoom", 0, 1, 1, 0, 0},
                      ItemPictureCase{"Warp", 1, 4, 0, 2, kWarpColour},
                      ItemPictureCase{"FinalWarpOnTheFourthFloor", 1, 4, 0, 3, kFinalWarpColour},
                      ItemPictureCase{"WarpInAnotherRoom", 1, 7, 0, 0, 0},
                      ItemPictureCase{"Battery", 2, 4, 1, 0, kBatteryColour},
                      ItemPictureCase{"BatteryTaken", 2, 4, 0, 0, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PlayFrameTest, PlayerIsDrawnOverTheWarp)
{
    warpSpot = {4, 4, 4};
    runFrame();
    EXPECT_EQ(pixel(24 + 48 * 4 + 10, 24 + 48 * 4 + 10), kHeroColour);
}

}  // namespace
