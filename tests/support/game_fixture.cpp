/*
 * Gives each GameTest a fresh working folder, the game's launch data, seed 1, no held keys and a
 * started kit, and undoes them afterwards.
 */
#include "game_fixture.hpp"

#include "game_data.hpp"
#include "headless.hpp"
#include "kit.hpp"
#include "kit_core.hpp"

void GameTest::SetUp()
{
    workFolder_.emplace("test");
    clearGameData();
    headless::setSeed(1);
    kitcore::setRandomScript({});
    headless::releaseAllKeys();
    ASSERT_EQ(initKit(), 0);
    headless::takeCalls();
}

void GameTest::TearDown()
{
    endKit();
    headless::setMessageHook({});
    headless::setPresentHook({});
    kitcore::setRandomScript({});
    // Reset last, so the working directory is only restored and the folder removed after the kit
    // has ended.
    workFolder_.reset();
}
