#include "game_fixture.hpp"

#include <cstring>

#include "game_data.hpp"
#include "headless.hpp"
#include "kit.hpp"

void clearGameData()
{
    gameState = floorIndex = timeCount = lightLevel = batteryCount = memoCount = 0;
    hasKey = 0;
    playerRoom = playerCol = playerRow = playerDx = playerDy = playerFacing = 0;
    playerMoving = 0;
    playerStepStart = playerOffsetX = playerOffsetY = 0;
    std::memset(roomCells, 0, sizeof roomCells);
    std::memset(doorMatrix, 0, sizeof doorMatrix);
    std::memset(pathVisited, 0, sizeof pathVisited);
    pathLength = unreachableCount = 0;
    keySpot = {};
    warpSpot = {};
    batterySpot = {};
    for (auto& memo : memoSpots) memo = {};
    for (auto& enemy : enemies) enemy = {};
    titleImage = minimapImage = floorTile = wallTile = batteryImage = memoImage = 0;
    warpImage = finalWarpImage = keyImage = gameOverImage = windowImage = happyEndImage = 0;
    std::memset(lightMasks, 0, sizeof lightMasks);
    std::memset(heroSprites, 0, sizeof heroSprites);
    std::memset(enemySprites, 0, sizeof enemySprites);
    titleMusic = dungeonMusic = gameOverMusic = happyEndMusic = keySound = 0;
    batterySound = doorSound = memoSound = doorCloseSound = eatenSound = 0;
}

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
