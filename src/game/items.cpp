#include "items.hpp"

#include "game_data.hpp"
#include "grid.hpp"
#include "kit.hpp"

namespace {

inline constexpr int kFloorCount = 4;                     // the warp that brings floorIndex to this clears the run
inline constexpr int kFinalFloorIndex = kFloorCount - 1;  // floorIndex of the last floor, whose warp is the final one

bool liesUnderPlayer(const ItemSpot& spot) { return spot.present == 1 && playerStandsOn(spot.room, spot.col, spot.row); }

void drawOnCell(int col, int row, int picture) { drawPicture(cellPixel(col), cellPixel(row), picture, 1); }

void drawItem(const ItemSpot& spot, int picture)
{
    if (spot.room == playerRoom && spot.present == 1) drawOnCell(spot.col, spot.row, picture);
}

// The warp lies on its cell for the whole floor; the last floor has the final one.
void drawWarp()
{
    if (warpSpot.room != playerRoom) return;
    drawOnCell(warpSpot.col, warpSpot.row, floorIndex == kFinalFloorIndex ? finalWarpImage : warpImage);
}

}  // namespace

void pickUpKey()
{
    if (!liesUnderPlayer(keySpot)) return;
    hasKey = 1;
    keySpot.present = 0;
    playSound(keySound, kPlayOnce, 1);
}

void pickUpBattery()
{
    if (!liesUnderPlayer(batterySpot)) return;
    ++batteryCount;
    batterySpot.present = 0;
    playSound(batterySound, kPlayOnce, 1);
}

void checkMemos()
{
    for (ItemSpot& memo : memoSpots) {
        if (!liesUnderPlayer(memo)) continue;
        ++memoCount;
        memo.present = 0;
        playSound(memoSound, kPlayOnce, 1);
        gameState = MemoTaken;
    }
}

void checkWarp()
{
    if (hasKey != 1 || !playerStandsOn(warpSpot.room, warpSpot.col, warpSpot.row)) return;
    ++floorIndex;
    hasKey = 0;
    gameState = floorIndex == kFloorCount ? Cleared : FloorSetup;
}

void drawItems()
{
    drawItem(keySpot, keyImage);
    drawWarp();
    drawItem(batterySpot, batteryImage);
}

void drawMemos()
{
    for (const ItemSpot& memo : memoSpots) drawItem(memo, memoImage);
}
