#include "room_view.hpp"

#include "game_data.hpp"
#include "kit.hpp"

namespace {

inline constexpr int kPlayArea = 480;    // the play area is the window's left 480 x 480
inline constexpr int kLightReach = 72;   // a mask of 240 x 240 centred on the 48 x 48 sprite
inline constexpr int kDoorwayMiddle = 216;
inline constexpr int kDoorwayFar = 456;  // just past the last cell on the right and at the bottom
inline constexpr int kDoorwayNear = -23; // one pixel into the room on the left and at the top
inline constexpr int kMinimapX = 495;
inline constexpr int kMinimapY = 336;
inline constexpr int kDiscX = 517;        // centre of room 0's disc
inline constexpr int kDiscY = 358;
inline constexpr int kDiscSpacing = 42;
inline constexpr int kDiscRadius = 19;

struct Doorway {
    int step;      // room number difference to the neighbour on that side
    int x;
    int y;
};

// The four sides in the order they are tested: right, left, bottom, top.
constexpr Doorway kDoorways[] = {
    {+1, kDoorwayFar, kDoorwayMiddle},
    {-1, kDoorwayNear, kDoorwayMiddle},
    {+3, kDoorwayMiddle, kDoorwayFar},
    {-3, kDoorwayMiddle, kDoorwayNear},
};

bool hasNeighbour(int room, int step)
{
    switch (step) {
    case +1: return room % 3 != 2;
    case -1: return room % 3 != 0;
    case +3: return room < 6;
    default: return room > 2;
    }
}

int tileOf(int kind)
{
    if (kind == 0) return floorTile;
    if (kind == 1) return wallTile;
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
        if (!hasNeighbour(playerRoom, side.step)) continue;
        if (doorMatrix[playerRoom][playerRoom + side.step] == 1) drawPicture(side.x, side.y, floorTile, 1);
    }
}

void drawDarkness()
{
    beginMaskScreen();
    int x = kCellPixels * playerCol + playerOffsetX - kLightReach;
    int y = kCellPixels * playerRow + playerOffsetY - kLightReach;
    combineMask(x, y, lightMasks[lightLevel], 1);
    drawRectangle(0, 0, kPlayArea, kPlayArea, colorOf(0, 0, 0), 1);
    endMaskScreen();
}

void drawMinimap()
{
    unsigned yellow = colorOf(255, 255, 0);
    drawPicture(kMinimapX, kMinimapY, minimapImage, 1);
    int x = kDiscX + kDiscSpacing * (playerRoom % 3);
    int y = kDiscY + kDiscSpacing * (playerRoom / 3);
    drawCircleAt(x, y, kDiscRadius, yellow, 1);
}
