#include "player.hpp"

#include "directions.hpp"
#include "game_data.hpp"
#include "grid.hpp"
#include "kit.hpp"

namespace {

inline constexpr int kPlayerStepFrames = 8;  // play frames of one player step from cell to cell
inline constexpr int kWalkCycleFrames = 8;   // the walking sprite's phase follows timeCount modulo this

struct ArrowKey {
    int code;
    int direction;
};

// The arrow keys in the order they are asked; the first one down is the only one handled.
constexpr ArrowKey kArrowKeys[] = {
    {kKeyLeft, DirLeft},
    {kKeyRight, DirRight},
    {kKeyUp, DirUp},
    {kKeyDown, DirDown},
};

int firstArrowDown()
{
    for (const ArrowKey& key : kArrowKeys) {
        if (isKeyDown(key.code) != 0) return key.direction;
    }
    return DirNone;
}

// Whether the player stands on the line of that side's door: row 4 for a side wall, column 4 above and below.
bool onDoorLine(int direction)
{
    return direction == DirLeft || direction == DirRight ? playerRow == kMiddleCell : playerCol == kMiddleCell;
}

// Puts the player into the next room, on the middle cell of the side it came in by.
void passDoorway(int room, int direction)
{
    playerRoom = room;
    playerCol = direction == DirLeft ? kLastCell : direction == DirRight ? 0 : kMiddleCell;
    playerRow = direction == DirUp ? kLastCell : direction == DirDown ? 0 : kMiddleCell;
}

// The doorway pass from the edge of the room: a neighbour, the door line, then the door itself.
void tryDoorway(int direction)
{
    int next = neighbourRoom(playerRoom, direction);
    if (next < 0 || !onDoorLine(direction)) return;
    if (doorMatrix[playerRoom][next] != 1) return;
    passDoorway(next, direction);
}

void withdrawStep()
{
    playerDx = 0;
    playerDy = 0;
}

void arrive()
{
    playerCol += playerDx;
    playerRow += playerDy;
    endPlayerStep();
}

// The sheet of a facing; the front sheet serves a facing not yet set.
int sheetOf(int facing)
{
    switch (facing) {
    case DirUp: return HeroBack;
    case DirRight: return HeroRight;
    case DirLeft: return HeroLeft;
    default: return HeroFront;
    }
}

// 0 standing, 1 to 3 the walking frames A, B and C, chosen by the frame counter.
int walkPhase()
{
    int t = timeCount % kWalkCycleFrames;
    if (t < 2 || playerMoving == 0) return 0;
    return t / 2;
}

}  // namespace

void readPlayerInput()
{
    if (playerMoving != 0) return;
    int direction = firstArrowDown();
    if (direction == DirNone) return;
    playerFacing = direction;
    playerDx = stepX(direction);
    playerDy = stepY(direction);
    int targetCol = playerCol + playerDx;
    int targetRow = playerRow + playerDy;
    if (isInsideRoom(targetCol, targetRow)) {
        if (!isFloorCell(playerRoom, targetCol, targetRow)) withdrawStep();
        return;
    }
    withdrawStep();
    tryDoorway(direction);
}

void stepPlayer()
{
    if (playerMoving == 0) {
        if (playerDx == 0 && playerDy == 0) return;
        playerMoving = 1;
        playerStepStart = timeCount;
        return;
    }
    int elapsed = timeCount - playerStepStart;
    playerOffsetX = playerDx * kCellPixels * elapsed / kPlayerStepFrames;
    playerOffsetY = playerDy * kCellPixels * elapsed / kPlayerStepFrames;
    if (timeCount == playerStepStart + kPlayerStepFrames) arrive();
}

void drawPlayer()
{
    int sheet = sheetOf(playerFacing);
    int phase = walkPhase();
    // The right sheet runs from right to left: it stands on its last frame.
    int frame = sheet == HeroRight ? 3 - phase : phase;
    drawPicture(cellPixel(playerCol) + playerOffsetX, cellPixel(playerRow) + playerOffsetY, heroSprites[sheet][frame], 1);
}

void endPlayerStep()
{
    playerMoving = 0;
    withdrawStep();
    playerOffsetX = 0;
    playerOffsetY = 0;
}
