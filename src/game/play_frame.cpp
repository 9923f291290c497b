/*
 * Runs one Playing frame: updates input, movement, pickups, light and enemy contact, then draws
 * the scene. It then counts the frame, draws the overlay, and ends the run when the counter
 * reaches kTimeLimit.
 */
#include "play_frame.hpp"

#include "colours.hpp"
#include "enemies.hpp"
#include "enemy_search.hpp"
#include "game_data.hpp"
#include "items.hpp"
#include "kit.hpp"
#include "player.hpp"
#include "room_view.hpp"

namespace {

inline constexpr int kMaxLight = 2;
inline constexpr int kStatusX = 490;
inline constexpr int kStatusTop = 60;
inline constexpr int kStatusGap = 20;

// Space spends one battery to raise the light; the light never goes past 2.
void useLight()
{
    // Checked every frame, so holding Space raises the light by one each frame until it reaches 2
    // or the batteries run out.
    if (isKeyDown(kKeySpace) == 0 || batteryCount <= 0 || lightLevel >= kMaxLight) return;
    --batteryCount;
    ++lightLevel;
}

// The counter beside the limit it runs to: "123 / 20000".
void drawTime()
{
    drawFormattedText(250, 0, blue(), "TIME");
    drawFormattedText(350, 0, blue(), "%d / %d", timeCount, kTimeLimit);
}

void drawPanel() { drawRectangle(480, 0, 639, 479, cyan(), 1); }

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
    // timeCount rises by one each frame, so an exact test matches only once.
    if (timeCount == kTimeLimit) gameState = GameOver;
}

void updatePlay()
{
    // Movement runs before the pickups so they see the cell the player has just reached; enemy
    // contact is tested last.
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
    // Drawn after the scene, so the darkness covers it; drawn before the panel, so the status
    // column stays lit.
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
    // Counted between the two drawing passes, so the TIME text already includes this frame.
    ++timeCount;
    drawOverlay();
    checkTimeLimit();
}
