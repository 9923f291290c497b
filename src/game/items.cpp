#include "items.hpp"

#include "game_data.hpp"
#include "kit.hpp"

namespace {

constexpr int kLastFloor = 4;  // the warp that brings floorIndex to this clears the run

bool playerStandsOn(std::int32_t room, std::int32_t col, std::int32_t row)
{
    return playerRoom == room && playerCol == col && playerRow == row;
}

}  // namespace

void checkMemos()
{
    for (ItemSpot& memo : memoSpots) {
        if (memo.present != 1 || !playerStandsOn(memo.room, memo.col, memo.row)) continue;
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
    gameState = floorIndex == kLastFloor ? Cleared : FloorSetup;
}

void drawMemos()
{
    for (const ItemSpot& memo : memoSpots)
        if (memo.present == 1 && memo.room == playerRoom)
            drawPicture(kRoomOrigin + kCellPixels * memo.col, kRoomOrigin + kCellPixels * memo.row, memoImage, 1);
}
