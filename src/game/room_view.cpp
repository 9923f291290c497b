#include "room_view.hpp"

#include "colours.hpp"
#include "directions.hpp"
#include "game_data.hpp"
#include "grid.hpp"
#include "kit.hpp"

namespace {

inline constexpr int kPlayArea = 480;  // the play area is the window's left 480 x 480
// The light's top-left corner lies 96 pixels left of and above the sprite's, so that a mask
// picture of 240 x 240 is centred on the 48 x 48 sprite; other sizes keep the same corner.
inline constexpr int kLightMaskSize = 240;
inline constexpr int kLightMargin = (kLightMaskSize - kCellPixels) / 2;
inline constexpr int kDoorwayMiddle = cellPixel(kMiddleCell);
inline constexpr int kDoorwayFar = cellPixel(kRoomSize);      // just past the last cell on the right and at the bottom
inline constexpr int kDoorwayNear = cellPixel(-1) + 1;        // one pixel into the room on the left and at the top
inline constexpr int kMinimapX = 495;
inline constexpr int kMinimapY = 336;
inline constexpr int kDiscX = 517;  // centre of room 0's disc
inline constexpr int kDiscY = 358;
inline constexpr int kDiscSpacing = 42;
inline constexpr int kDiscRadius = 19;

struct Doorway {
    int side;  // the direction of the neighbour it leads to
    int x;
    int y;
};

// The four sides in the order they are tested: right, left, bottom, top.
constexpr Doorway kDoorways[] = {
    {DirRight, kDoorwayFar, kDoorwayMiddle},
    {DirLeft, kDoorwayNear, kDoorwayMiddle},
    {DirDown, kDoorwayMiddle, kDoorwayFar},
    {DirUp, kDoorwayMiddle, kDoorwayNear},
};

int tileOf(int kind)
{
    if (kind == kFloorKind) return floorTile;
    if (kind == kWallKind) return wallTile;
    return -1;
}

}  // namespace

void drawRoom(int room)
{
    for (int col = 0; col < kRoomSize; ++col) {
        for (int row = 0; row < kRoomSize; ++row) {
            const RoomCell& cell = roomCells[room][col][row];
            int tile = tileOf(cell.kind);
            if (tile != -1) drawPicture(cell.pixelX, cell.pixelY, tile, 0);
        }
    }
}

void drawDoorways()
{
    for (const Doorway& side : kDoorways) {
        const int next = neighbourRoom(playerRoom, side.side);
        if (next >= 0 && doorMatrix[playerRoom][next] == 1) drawPicture(side.x, side.y, floorTile, 1);
    }
}

void drawDarkness()
{
    beginMaskScreen();
    int x = cellPixel(playerCol) + playerOffsetX - kLightMargin;
    int y = cellPixel(playerRow) + playerOffsetY - kLightMargin;
    combineMask(x, y, lightMasks[lightLevel], 1);
    drawRectangle(0, 0, kPlayArea, kPlayArea, black(), 1);
    endMaskScreen();
}

void drawMinimap()
{
    drawPicture(kMinimapX, kMinimapY, minimapImage, 1);
    int x = kDiscX + kDiscSpacing * (playerRoom % kRoomsAcross);
    int y = kDiscY + kDiscSpacing * (playerRoom / kRoomsAcross);
    drawCircleAt(x, y, kDiscRadius, yellow(), 1);
}
