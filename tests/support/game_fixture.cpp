#include "game_fixture.hpp"

#include "game_data.hpp"
#include "headless.hpp"
#include "kit.hpp"

void GameTest::SetUp()
{
    workFolder_.emplace("test");
    clearGameData();
    headless::setSeed(1);
    headless::setRandomScript({});
    headless::releaseAllKeys();
    ASSERT_EQ(initKit(), 0);
    headless::takeCalls();
}

void GameTest::TearDown()
{
    endKit();
    headless::setMessageHook({});
    headless::setPresentHook({});
    headless::setRandomScript({});
    workFolder_.reset();
}
