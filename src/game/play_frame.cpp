#include "play_frame.hpp"

#include "enemies.hpp"
#include "enemy_search.hpp"
#include "game_data.hpp"
#include "items.hpp"
#include "kit.hpp"
#include "player.hpp"
#include "room_view.hpp"

namespace {

inline constexpr int kMaxLight = 2;
inline constexpr int kLastFloor = 3;     // floorIndex of the fourth floor, with the final warp
inline constexpr int kStatusX = 490;
inline constexpr int kStatusTop = 60;
inline constexpr int kStatusGap = 20;

unsigned blue() { return colorOf(0, 0, 255); }

bool playerOn(int room, int col, int row) { return playerRoom == room && playerCol == col && playerRow == row; }

bool playerOn(const ItemSpot& spot) { return spot.present == 1 && playerOn(spot.room, spot.col, spot.row); }

void pickUpKey()
{
    if (!playerOn(keySpot)) return;
    hasKey = 1;
    keySpot.present = 0;
    playSound(keySound, kPlayOnce, 1);
}

void pickUpBattery()
{
    if (!playerOn(batterySpot)) return;
    ++batteryCount;
    batterySpot.present = 0;
    playSound(batterySound, kPlayOnce, 1);
}

// Space spends one battery to raise the light; the light never goes past 2.
void useLight()
{
    if (isKeyDown(kKeySpace) == 0 || batteryCount <= 0 || lightLevel >= kMaxLight) return;
    --batteryCount;
    ++lightLevel;
}

void drawOnCell(int col, int row, int picture)
{
    drawPicture(kRoomOrigin + kCellPixels * col, kRoomOrigin + kCellPixels * row, picture, 1);
}

void drawItem(const ItemSpot& spot, int picture)
{
    if (spot.room == playerRoom && spot.present == 1) drawOnCell(spot.col, spot.row, picture);
}

// The warp lies on its cell for the whole floor; the fourth floor has the final one.
void drawWarp()
{
    if (warpSpot.room != playerRoom) return;
    drawOnCell(warpSpot.col, warpSpot.row, floorIndex == kLastFloor ? finalWarpImage : warpImage);
}

void drawItems()
{
    drawItem(keySpot, keyImage);
    drawWarp();
    drawItem(batterySpot, batteryImage);
}

void drawTime()
{
    drawFormattedText(250, 0, blue(), "TIME");
    drawFormattedText(350, 0, blue(), "%d / 20000", timeCount);
}

void drawPanel() { drawRectangle(480, 0, 639, 479, colorOf(0, 255, 255), 1); }

int statusLine(int line) { return kStatusTop + kStatusGap * line; }

void drawStatusTexts()
{
    unsigned color = blue();
    drawFormattedText(kStatusX, statusLine(0), color, "電池残り %d 個", batteryCount);
    drawFormattedText(kStatusX, statusLine(1), color, hasKey == 1 ? "鍵　有" : "鍵　無");
    drawFormattedText(kStatusX, statusLine(2), color, "第%d階層", floorIndex + 1);
    drawFormattedText(kStatusX, statusLine(3), color, "光の強さ　%d", lightLevel);
    drawFormattedText(kStatusX, statusLine(4), color, "メモの数　%d", memoCount);
}

// The run ends once, in the frame that brings the counter to the limit.
void checkTimeLimit()
{
    if (timeCount == kTimeLimit) gameState = GameOver;
}

void updatePlay()
{
    readPlayerInput();
    stepPlayer();
    seekPlayer();
    moveEnemies();
    pickUpKey();
    pickUpBattery();
    checkMemos();
    checkWarp();
    useLight();
    checkEnemyContact();
}

void drawPlay()
{
    drawDoorways();
    drawRoom(playerRoom);
    drawItems();
    drawMemos();
    drawPlayer();
    drawEnemies();
}

void drawOverlay()
{
    drawDarkness();
    drawTime();
    drawPanel();
    drawMinimap();
    drawStatusTexts();
}

}  // namespace

void playFrame()
{
    updatePlay();
    drawPlay();
    ++timeCount;
    drawOverlay();
    checkTimeLimit();
}
