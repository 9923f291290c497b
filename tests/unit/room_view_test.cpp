// The room's tiles, its doorways, the darkness with its spot of light, and the minimap.
#include <cstdint>
#include <string>
#include <vector>

#include "case_names.hpp"
#include "fixture_files.hpp"
#include "game_data.hpp"
#include "game_fixture.hpp"
#include "headless.hpp"
#include "kit.hpp"
#include "room_view.hpp"

namespace {

// Each picture gets its own colour, so a sampled pixel tells which one was drawn there.
constexpr std::uint32_t kFloorColour = 0x3060A0;
constexpr std::uint32_t kWallColour = 0x806040;
constexpr std::uint32_t kMinimapColour = 0x208020;
constexpr std::uint32_t kShown = 0xC01010;  // what lies under the darkness
constexpr std::uint32_t kYellow = 0xFFFF00;

// Writes a square picture of one colour and loads it. The returned handle is what the draw calls
// take, and SetUp asserts the floor's handle is above 0.
int loadSolid(const std::string& name, int size, std::uint32_t colour)
{
    return loadPicture(writeFlatPicture(testFilePath(name + ".bmp"), size, size, colour).c_str(), 0);
}

// Masks of 240 x 240: the weak light is lit only in its middle 144 x 144, the strong one whole.
int loadMask(const std::string& name, int litFrom, int litTo)
{
    // Both coordinates must fall in the half-open range for a pixel to be white. So 48 to 192
    // covers 144 pixels each way, and 0 to 240 covers all of them.
    auto lit = [litFrom, litTo](int x, int y) {
        return x >= litFrom && x < litTo && y >= litFrom && y < litTo ? 0xFFFFFFu : 0u;
    };
    return loadMaskPicture(writePicture(testFilePath(name + ".bmp"), 240, 240, lit).c_str());
}

// Every cell of every room gets its screen corner, 24 + 48 × column across and 24 + 48 × row down,
// and kind 0. So the nine cells span 24 to 455 on each axis and all start as floor. Light masks
// are stored by strength, 1 weak and 2 strong, as indexed by lightLevel.
class RoomViewTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        floorTile = loadSolid("floor", 48, kFloorColour);
        wallTile = loadSolid("wall", 48, kWallColour);
        minimapImage = loadSolid("minimap", 126, kMinimapColour);
        lightMasks[1] = loadMask("weak", 48, 192);
        lightMasks[2] = loadMask("strong", 0, 240);
        ASSERT_GT(floorTile, 0);
        ASSERT_GT(lightMasks[1], 0);
        for (int room = 0; room < kRoomCount; ++room) {
            for (int col = 0; col < kRoomSize; ++col) {
                for (int row = 0; row < kRoomSize; ++row) {
                    roomCells[room][col][row] = {24 + 48 * col, 24 + 48 * row, 0};
                }
            }
        }
        // The weak light is the default; a test wanting the strong one sets level 2.
        lightLevel = 1;
        clearScreen();
    }

    static std::uint32_t pixel(int x, int y) { return headless::backBuffer()[y * kScreenWidth + x]; }
};

// Kind 0 draws the floor tile and kind 1 the wall. Kinds 2 and 9 draw nothing and stay black.
// (455, 455) is the last pixel of cell (8, 8), and (23, 24) is the border just left of the room.
TEST_F(RoomViewTest, RoomDrawsFloorAndWallTilesAndLeavesOtherKindsBlack)
{
    for (int col = 0; col < kRoomSize; ++col) roomCells[5][col][2].kind = 1;
    roomCells[5][3][2].kind = 2;
    roomCells[5][7][7].kind = 9;
    roomCells[0][0][0].kind = 1;  // another room's cells are not drawn
    drawRoom(5);
    EXPECT_EQ(pixel(24, 24), kFloorColour);
    EXPECT_EQ(pixel(455, 455), kFloorColour);
    EXPECT_EQ(pixel(24 + 48 * 2, 24 + 48 * 2), kWallColour);
    EXPECT_EQ(pixel(24 + 48 * 3 + 10, 24 + 48 * 2 + 10), 0u);
    EXPECT_EQ(pixel(24 + 48 * 7 + 47, 24 + 48 * 7 + 47), 0u);
    EXPECT_EQ(pixel(23, 24), 0u);
}

// This DoorwayCase lives in this file's own unnamed namespace, so it does not clash with the
// player test's type of the same name.
struct DoorwayCase {
    const char* name = "";
    int room = 0;
    std::vector<int> neighbours{};  // matrix entries [room][n] and [n][room] set to 1
    bool right = false, left = false, bottom = false, top = false;  // the doorways shown
};

class RoomDoorways : public RoomViewTest, public ::testing::WithParamInterface<DoorwayCase> {};

// A doorway tile covers 48 pixels on the middle line, 216 to 263. Right and bottom tiles start at
// 456, just past the last cell. Left and top tiles end at 24, one pixel inside the room. Pixels at
// 215 and 264, just outside the band, stay black.
TEST_P(RoomDoorways, FloorTileStandsInEachDoorwayOfThePlayersRoom)
{
    const DoorwayCase& c = GetParam();
    playerRoom = c.room;
    for (int n : c.neighbours) doorMatrix[c.room][n] = doorMatrix[n][c.room] = 1;
    drawDoorways();
    auto shown = [](bool on) { return on ? kFloorColour : 0u; };
    EXPECT_EQ(pixel(456, 216), shown(c.right));
    EXPECT_EQ(pixel(503, 263), shown(c.right));
    EXPECT_EQ(pixel(0, 216), shown(c.left));
    EXPECT_EQ(pixel(24, 263), shown(c.left));  // one pixel into the room
    EXPECT_EQ(pixel(216, 456), shown(c.bottom));
    EXPECT_EQ(pixel(263, 479), shown(c.bottom));
    EXPECT_EQ(pixel(216, 0), shown(c.top));
    EXPECT_EQ(pixel(263, 24), shown(c.top));
    EXPECT_EQ(pixel(215, 0), 0u);
    EXPECT_EQ(pixel(0, 264), 0u);
}

// Rooms 3 and 2, and rooms 5 and 6, differ by one but lie on different rows of the 3 × 3 grid, so
// a door set between them shows no doorway.
INSTANTIATE_TEST_SUITE_P(Rooms, RoomDoorways,
    ::testing::Values(
        DoorwayCase{.name = "Room0RightAndBottom", .room = 0, .neighbours = {1, 3}, .right = true, .bottom = true},
        DoorwayCase{.name = "Room4AllFour", .room = 4, .neighbours = {5, 3, 7, 1},
                    .right = true, .left = true, .bottom = true, .top = true},
        DoorwayCase{.name = "Room8LeftAndTop", .room = 8, .neighbours = {7, 5}, .left = true, .top = true},
        DoorwayCase{.name = "Room4NoDoors", .room = 4, .neighbours = {}},
        DoorwayCase{.name = "Room3NotJoinedAcrossTheGridEdge", .room = 3, .neighbours = {2}},
        DoorwayCase{.name = "Room5NotJoinedAcrossTheGridEdge", .room = 5, .neighbours = {6}}),
    caseName);

// Doorways are drawn first and the room after, so the wall at column 0 covers the left doorway's
// pixel at x 24 while x 23 keeps the floor.
TEST_F(RoomViewTest, RoomTilesLieOverTheDoorwaysInnerPixelLine)
{
    playerRoom = 4;
    doorMatrix[4][3] = doorMatrix[3][4] = 1;
    roomCells[4][0][4].kind = 1;
    drawDoorways();
    drawRoom(4);
    EXPECT_EQ(pixel(23, 230), kFloorColour);
    EXPECT_EQ(pixel(24, 230), kWallColour);
}

// One light case gives the player's cell and step offset, the light's level, and pixels that must
// stay visible or turn black.
struct LightCase {
    const char* name = "";
    int col = 0, row = 0, offsetX = 0, offsetY = 0;  // the player's
    int level = 0;                                    // the light's strength
    std::vector<std::pair<int, int>> lit{};           // pixels (x, y)
    std::vector<std::pair<int, int>> dark{};
};

class RoomDarkness : public RoomViewTest, public ::testing::WithParamInterface<LightCase> {};

// The whole 640 × 480 screen is filled first, so any pixel the darkness leaves shows kShown. Only
// the 480-pixel-square play area is darkened, so x 480 and beyond keep the fill.
TEST_P(RoomDarkness, LightFollowsTheSpriteAndEverythingElseInThePlayAreaIsBlack)
{
    // The 96-pixel shift is (240 − 48) / 2, which centres the mask on the sprite. Cell 4 puts its
    // corner at 216 − 96 = 120, so the weak light spans 168 to 311 and the strong light 120 to
    // 359. Cell 0 gives −72, cut off at 0, and cell 8 gives 312, stopped at 479.
    const LightCase& c = GetParam();
    playerCol = c.col;
    playerRow = c.row;
    playerOffsetX = c.offsetX;
    playerOffsetY = c.offsetY;
    lightLevel = c.level;
    drawRectangle(0, 0, 640, 480, kShown, 1);
    drawDarkness();
    for (auto [x, y] : c.lit) EXPECT_EQ(pixel(x, y), kShown) << "lit at " << x << "," << y;
    for (auto [x, y] : c.dark) EXPECT_EQ(pixel(x, y), 0u) << "dark at " << x << "," << y;
    EXPECT_EQ(pixel(480, 0), kShown);
    EXPECT_EQ(pixel(639, 479), kShown);
}

// The mask's corner is 96 pixels left of and above the sprite's, (24 + 48 x col + offset) - 96.
INSTANTIATE_TEST_SUITE_P(Positions, RoomDarkness,
    ::testing::Values(
        LightCase{.name = "WeakLightOnCell44",
                  .col = 4, .row = 4, .offsetX = 0, .offsetY = 0, .level = 1,
                  .lit = {{120 + 48, 120 + 48}, {120 + 191, 120 + 191}},
                  .dark = {{120 + 47, 200}, {120 + 192, 200}, {0, 0}, {479, 479}, {130, 130}}},
        LightCase{.name = "StrongLightReachesTheWholeMask",
                  .col = 4, .row = 4, .offsetX = 0, .offsetY = 0, .level = 2,
                  .lit = {{120, 120}, {359, 359}, {130, 130}},
                  .dark = {{119, 200}, {360, 200}, {200, 119}, {200, 360}}},
        LightCase{.name = "ThreeFramesIntoAStepRight",
                  .col = 4, .row = 4, .offsetX = 18, .offsetY = 0, .level = 2,
                  .lit = {{138, 200}, {377, 200}},
                  .dark = {{137, 200}, {378, 200}}},
        LightCase{.name = "HalfwayUp",
                  .col = 4, .row = 4, .offsetX = 0, .offsetY = -24, .level = 2,
                  .lit = {{200, 96}, {200, 335}},
                  .dark = {{200, 95}, {200, 336}}},
        LightCase{.name = "CornerCellCutOffAtTheWindowEdge",
                  .col = 0, .row = 0, .offsetX = 0, .offsetY = 0, .level = 2,
                  .lit = {{0, 0}, {167, 167}},
                  .dark = {{168, 0}, {0, 168}}},
        LightCase{.name = "FarCornerStopsAtThePlayArea",
                  .col = 8, .row = 8, .offsetX = 0, .offsetY = 0, .level = 2,
                  .lit = {{312, 312}, {479, 479}},
                  .dark = {{311, 400}}}),
    caseName);

// With the level-1 mask handle set to −1, drawDarkness blackens the whole play area, sampled every
// 7 pixels, and still leaves the panel at x 480 alone.
TEST_F(RoomViewTest, WithoutALightMaskThePlayAreaIsAllBlack)
{
    lightMasks[1] = -1;
    drawRectangle(0, 0, 640, 480, kShown, 1);
    drawDarkness();
    for (int y = 0; y < 480; y += 7) {
        for (int x = 0; x < 480; x += 7) ASSERT_EQ(pixel(x, y), 0u) << x << "," << y;
    }
    EXPECT_EQ(pixel(480, 240), kShown);
}

// The kind-2 cell beside the player was never drawn, so under the strong light it stays black
// while the floor to the left shows. The light reveals what lies below and does not draw tiles.
TEST_F(RoomViewTest, CellThatIsNotFloorOrWallStaysBlackUnderTheLight)
{
    playerRoom = 2;
    playerCol = 4;
    playerRow = 4;
    lightLevel = 2;
    roomCells[2][5][4].kind = 2;
    drawRoom(2);
    drawDarkness();
    EXPECT_EQ(pixel(24 + 48 * 5 + 20, 24 + 48 * 4 + 20), 0u);
    EXPECT_EQ(pixel(24 + 48 * 3 + 20, 24 + 48 * 4 + 20), kFloorColour);
}

// A plain rectangle drawn right after drawDarkness paints normally, so any masking drawDarkness
// turns on is off again when it returns.
TEST_F(RoomViewTest, DarknessLeavesMaskingOff)
{
    drawDarkness();
    drawRectangle(0, 0, 10, 10, kShown, 1);
    EXPECT_EQ(pixel(5, 5), kShown);
}

struct MinimapCase {
    const char* name = "";
    int room = 0;
    int centreX = 0, centreY = 0;  // of the disc
};

class RoomMinimap : public RoomViewTest, public ::testing::WithParamInterface<MinimapCase> {};

// Disc centres step 42 pixels, a third of the 126-pixel minimap: 517 + 42 × (room mod 3) across
// and 358 + 42 × (room / 3) down, so room 5 gives (601, 400). Points 18 from the centre are yellow
// and points 21 away are not.
TEST_P(RoomMinimap, DiscOfRadius19OnThePlayersRoom)
{
    const int cx = GetParam().centreX;
    const int cy = GetParam().centreY;
    playerRoom = GetParam().room;
    drawMinimap();
    EXPECT_EQ(pixel(cx, cy), kYellow);
    EXPECT_EQ(pixel(cx - 18, cy), kYellow);
    EXPECT_EQ(pixel(cx, cy + 18), kYellow);
    EXPECT_NE(pixel(cx + 21, cy), kYellow);
    EXPECT_NE(pixel(cx, cy - 21), kYellow);
    // The minimap picture begins at x 495, where the pixel just left of it stays black.
    EXPECT_EQ(pixel(495, 336), kMinimapColour);
    EXPECT_EQ(pixel(494, 336), 0u);
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomMinimap,
    ::testing::Values(
        MinimapCase{.name = "Room0", .room = 0, .centreX = 517, .centreY = 358},
        MinimapCase{.name = "Room4", .room = 4, .centreX = 559, .centreY = 400},
        MinimapCase{.name = "Room5", .room = 5, .centreX = 601, .centreY = 400},
        MinimapCase{.name = "Room7", .room = 7, .centreX = 559, .centreY = 442},
        MinimapCase{.name = "Room8", .room = 8, .centreX = 601, .centreY = 442}),
    caseName);

}  // namespace
