/*
 * Holds the handlers of the game's state machine; the main loop runs the current state's handler
 * once per frame. The usual path is NewGame, TitleMusic, Title, FloorSetup, then Playing. Playing
 * ends in Cleared or GameOver, either of which leads to Credits and back to NewGame. MemoTaken
 * sends play straight back to Playing on the next frame.
 */
#include "states.hpp"

#include "colours.hpp"
#include "doors.hpp"
#include "game_data.hpp"
#include "kit.hpp"
#include "new_game.hpp"
#include "placement.hpp"
#include "play_frame.hpp"
#include "rooms.hpp"

namespace {

void startLoopedUnlessPlaying(int sound)
{
    // Handlers call this every frame, so the test keeps the looped music from restarting.
    if (isSoundPlaying(sound) != 1) playSound(sound, kPlayLoop, 1);
}

}  // namespace

void runStateHandler(std::int32_t state)
{
    // Every state has its case and there is no default, so the compiler names a state left out; a
    // value outside the nine matches no case and runs nothing.
    switch (static_cast<GameState>(state)) {
    case FloorSetup: handleFloorSetup(); break;
    case Playing: handlePlaying(); break;
    case Cleared: handleCleared(); break;
    case Title: handleTitle(); break;
    case TitleMusic: handleTitleMusic(); break;
    case GameOver: handleGameOver(); break;
    case MemoTaken: handleMemoTaken(); break;
    case NewGame: handleNewGame(); break;
    case Credits: handleCredits(); break;
    }
}

void handleFloorSetup()
{
    stopSound(titleMusic);
    startLoopedUnlessPlaying(dungeonMusic);
    // Every room gets a new map on each floor before makeDoors and placement, which both read the
    // cell kinds.
    for (int room = 0; room < kRoomCount; ++room) loadRoomMap(room);
    makeDoors();
    placeEverything();
    // The light drops back to 1 on each floor, while the batteries carry over.
    lightLevel = 1;
    gameState = Playing;
}

void handlePlaying() { playFrame(); }

void handleCleared()
{
    stopSound(dungeonMusic);
    startLoopedUnlessPlaying(happyEndMusic);
    drawFormattedText(230, 234, blue(), "CLEAR");
    drawPicture(0, 0, happyEndImage, 0);
    drawFormattedText(520, 460, white(), "PLESS Z KEY");
    if (isKeyDown(kKeyZ)) {
        gameState = Credits;
        stopSound(happyEndMusic);
    }
}

void handleTitle()
{
    drawPicture(0, 0, titleImage, 0);
    drawFormattedText(520, 460, white(), "PLESS Z KEY");
    if (isKeyDown(kKeyZ)) gameState = FloorSetup;
}

void handleTitleMusic()
{
    // TitleMusic lasts one frame, so the title music starts once per run.
    playSound(titleMusic, kPlayOnce, 1);
    gameState = Title;
}

void handleGameOver()
{
    stopSound(dungeonMusic);
    drawPicture(0, 0, gameOverImage, 0);
    startLoopedUnlessPlaying(gameOverMusic);
    drawFormattedText(230, 284, blue(), "PLESS Z KEY");
    if (isKeyDown(kKeyZ)) {
        gameState = Credits;
        stopSound(gameOverMusic);
    }
}

// This frame only switches back to Playing, so the cleared screen shows nothing for one frame.
void handleMemoTaken() { gameState = Playing; }

void handleNewGame()
{
    resetGame();
    // resetGame leaves floorIndex alone, so the new run's floor count is reset here.
    floorIndex = 0;
    gameState = TitleMusic;
}

void handleCredits()
{
    drawFormattedText(30, 100, blue(), "後日、ストーリー・ED分岐・敵討伐要素など追加予定です");
    drawFormattedText(30, 150, blue(), "バグなど見つかりましたらSolkeまで連絡をお願いします");
    drawFormattedText(30, 250, blue(), "Thank you for playing!!");
    drawFormattedText(500, 460, blue(), "PLESS SPACE KEY");
    // The next frame resets the run through NewGame.
    if (isKeyDown(kKeySpace)) gameState = NewGame;
}
