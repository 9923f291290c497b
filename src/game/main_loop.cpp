#include "main_loop.hpp"

#include "game_data.hpp"
#include "kit.hpp"
#include "media.hpp"
#include "rooms.hpp"
#include "states.hpp"

namespace {

void startUp()
{
    gameState = NewGame;
    initRoomCells();
    loadImages();
    loadSounds();
}

// One iteration after the loop test; false when the loop must end.
bool runIteration()
{
    if (processMessages() != 0) return false;
    clearScreen();
    runStateHandler(gameState);
    presentFrame();
    if (isKeyDown(kKeyG)) gameState = Playing;
    if (isKeyDown(kKeyEscape)) gameState = FloorSetup;
    return true;
}

}  // namespace

int gameMain()
{
    ChangeWindowMode(1);
    if (initKit() != 0) {
        // The kit has said why; a failed start is not reported as success.
        endKit();
        return 1;
    }
    setDrawTarget(kBackBuffer);
    startUp();
    while (presentFrame() == 0 && runIteration()) {
    }
    endKit();
    return 0;
}
