/*
 * Seeds the headless kit with 1 so runs repeat, then starts it and loads rooms, images, sounds and
 * a new game in order.
 */
#include "headless_game.hpp"

#include <cstdlib>

#include "headless.hpp"
#include "kit.hpp"
#include "media.hpp"
#include "new_game.hpp"
#include "rooms.hpp"

namespace bench {

void startHeadlessGame()
{
    headless::setSeed(1);
    ChangeWindowMode(1);
    if (initKit() != 0) std::exit(1);
    setDrawTarget(kBackBuffer);
    initRoomCells();
    loadImages();
    loadSounds();
    resetGame();
}

}  // namespace bench
