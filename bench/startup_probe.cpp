// The game's real start-up and main loop on the headless kit, run from the data folder it is
// started in. When the first title frame has been presented it writes one byte to its standard
// output, for startup_bench that started it and waits for that byte; the game then closes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "game_data.hpp"
#include "headless.hpp"
#include "main_loop.hpp"

namespace {

std::int32_t handledState = -1;  // the state whose handler this iteration runs
bool presentedThisIteration = false;
bool told = false;

// The first presentation of an iteration follows its handler: with the title's, the title is shown.
void onPresent()
{
    bool titleShown = handledState == Title && !presentedThisIteration;
    presentedThisIteration = true;
    if (told || !titleShown) return;
    told = true;
    char shown = 'T';
    if (write(STDOUT_FILENO, &shown, 1) != 1) std::_Exit(1);
    headless::closeWindow();
}

}  // namespace

int main()
{
    headless::setMessageHook([] {
        handledState = gameState;
        presentedThisIteration = false;
    });
    headless::setPresentHook([](const std::uint32_t*) { onPresent(); });
    return gameMain();
}
