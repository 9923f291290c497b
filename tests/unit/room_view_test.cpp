// The room's tiles, its doorways, the darkness with its spot of light, and the minimap.
#include <cstdint>
#include <string>
#include <vector>

#include "fixture_files.hpp"
#include "game_data.hpp"
#include "game_fixture.hpp"
#include "headless.hpp"
#include "kit.hpp"
#include "room_view.hpp"

namespace {

constexpr std::uint32_t kFloorColour = 0x3060A0;
constexpr std::uint32_t kWallColour = 0x806040;
constexpr std::uint32_t kMinimapColour = 0x208020;
constexpr std::uint32_t kShown = 0xC01010;  // what lies under the darkness
constexpr std::uint32_t kYellow = 0xFFFF00;

int loadSolid(const std::string& name, int size, std::uint32_t colour)
{
    return loadPicture(writeFlatPicture(testFilePath(name + ".bmp"), size, size, colour).c_str(), 0);
}

// Masks of 240 x 240: the weak light is lit only in its middle 144 x 144, the strong one whole.
int loadMask(const std::string& name, int litFrom, int litTo)
{
    auto lit = [litFrom, litTo](int x, int y) {
        return x >= litFrom && x < litTo && y >= litFrom && y < litTo ? 0xFFFFFFu : 0u;
    };
    return loadMaskPicture(writePicture(testFilePath(name + ".bmp"), 240, 240, lit).c_str());
}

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
        lightLevel = 1;
        clearScreen();
    }

    static std::uint32_t pixel(int x, int y) { return headless::backBuffer()[y * kScreenWidth + x]; }
};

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

struct DoorwayCase {
    const char* name;
    int room;
    std::vector<int> neighbours;  // matrix entries [room][n] and [n][room] set to 1
    bool right, left, bottom, top;
};

class RoomDoorways : public RoomViewTest, public ::testing::WithParamInterface<DoorwayCase> {};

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

INSTANTIATE_TEST_SUITE_P(Rooms, RoomDoorways,
    ::testing::Values(DoorwayCase{"Room0RightAndBottom", 0, {1, 3}, true, false, true, false},
                      DoorwayCase{"Room4AllFour", 4, {5, 3, 7, 1}, true, true, true, true},
                      DoorwayCase{"Room8LeftAndTop", 8, {7, 5}, false, true, false, true},
                      DoorwayCase{"Room4NoDoors", 4, {}, false, false, false, false},
                      DoorwayCase{"Room3NotJoinedAcrossTheGridEdge", 3, {2}, false, false, false, false},
                      DoorwayCase{"Room5NotJoinedAcrossTheGridEdge", 5, {6}, false, false, false, false}),
    [](const auto& test) { return std::string(test.param.name); });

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

struct LightCase {
    const char* name;
    int col, row, offsetX, offsetY, level;
    std::vector<std::pair<int, int>> lit;
    std::vector<std::pair<int, int>> dark;
};

class RoomDarkness : public RoomViewTest, public ::testing::WithParamInterface<LightCase> {};

TEST_P(RoomDarkness, LightFollowsTheSpriteAndEverythingElseInThePlayAreaIsBlack)
{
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
        LightCase{"WeakLightOnCell44", 4, 4, 0, 0, 1,
                  {{120 + 48, 120 + 48}, {120 + 191, 120 + 191}},
                  {{120 + 47, 200}, {120 + 192, 200}, {0, 0}, {479, 479}, {130, 130}}},
        LightCase{"StrongLightReachesTheWholeMask", 4, 4, 0, 0, 2,
                  {{120, 120}, {359, 359}, {130, 130}},
                  {{119, 200}, {360, 200}, {200, 119}, {200, 360}}},
        LightCase{"ThreeFramesIntoAStepRight", 4, 4, 18, 0, 2,
                  {{138, 200}, {377, 200}},
                  {{137, 200}, {378, 200}}},
        LightCase{"HalfwayUp", 4, 4, 0, -24, 2,
                  {{200, 96}, {200, 335}},
                  {{200, 95}, {200, 336}}},
        LightCase{"CornerCellCutOffAtTheWindowEdge", 0, 0, 0, 0, 2,
                  {{0, 0}, {167, 167}},
                  {{168, 0}, {0, 168}}},
        LightCase{"FarCornerStopsAtThePlayArea", 8, 8, 0, 0, 2,
                  {{312, 312}, {479, 479}},
                  {{311, 400}}}),
    [](const auto& test) { return std::string(test.param.name); });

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

TEST_F(RoomViewTest, DarknessLeavesMaskingOff)
{
    drawDarkness();
    drawRectangle(0, 0, 10, 10, kShown, 1);
    EXPECT_EQ(pixel(5, 5), kShown);
}

class RoomMinimap : public RoomViewTest, public ::testing::WithParamInterface<std::pair<int, std::pair<int, int>>> {};

TEST_P(RoomMinimap, DiscOfRadius19OnThePlayersRoom)
{
    auto [room, centre] = GetParam();
    auto [cx, cy] = centre;
    playerRoom = room;
    drawMinimap();
    EXPECT_EQ(pixel(cx, cy), kYellow);
    EXPECT_EQ(pixel(cx - 18, cy), kYellow);
    EXPECT_EQ(pixel(cx, cy + 18), kYellow);
    EXPECT_NE(pixel(cx + 21, cy), kYellow);
    EXPECT_NE(pixel(cx, cy - 21), kYellow);
    EXPECT_EQ(pixel(495, 336), kMinimapColour);
    EXPECT_EQ(pixel(494, 336), 0u);
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomMinimap,
    ::testing::Values(std::pair{0, std::pair{517, 358}}, std::pair{4, std::pair{559, 400}},
                      std::pair{5, std::pair{601, 400}}, std::pair{7, std::pair{559, 442}},
                      std::pair{8, std::pair{601, 442}}),
    [](const auto& test) { return "Room" + std::to_string(test.param.first); });

}  // namespace
