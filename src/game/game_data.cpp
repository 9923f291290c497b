/*
 * Defines the storage of every game global declared in the header, all of it zero at start through
 * static initialisation. clearGameData sets each of them back to zero so a new run begins from the
 * launch state.
 */
#include "game_data.hpp"

#include <cstring>

std::int32_t gameState;
std::int32_t floorIndex;
std::int32_t timeCount;
std::int32_t lightLevel;
std::int32_t batteryCount;
std::int32_t memoCount;
std::uint8_t hasKey;

std::int32_t playerRoom;
std::int32_t playerCol;
std::int32_t playerRow;
std::int32_t playerDx;
std::int32_t playerDy;
std::int32_t playerFacing;
std::uint8_t playerMoving;
std::int32_t playerStepStart;
std::int32_t playerOffsetX;
std::int32_t playerOffsetY;

RoomCell roomCells[kRoomCount][kRoomSize][kRoomSize];

std::int32_t doorMatrix[kRoomCount][kRoomCount];
std::int32_t pathVisited[kRoomCount];
std::int32_t pathLength;
std::int32_t unreachableCount;

ItemSpot keySpot;
WarpSpot warpSpot;
ItemSpot batterySpot;
ItemSpot memoSpots[kMemoCount];

Enemy enemies[kEnemyCount];

int titleImage;
int minimapImage;
int floorTile;
int wallTile;
int batteryImage;
int memoImage;
int warpImage;
int finalWarpImage;
int keyImage;
int gameOverImage;
int windowImage;
int happyEndImage;
int lightMasks[3];
int heroSprites[4][4];
int enemySprites[4][4];

int titleMusic;
int dungeonMusic;
int gameOverMusic;
int happyEndMusic;
int keySound;
int batterySound;
int doorSound;
int memoSound;
int doorCloseSound;
int eatenSound;

// Every global defined above, back to zero as at launch: a global added above is added here too.
void clearGameData()
{
    gameState = floorIndex = timeCount = lightLevel = batteryCount = memoCount = 0;
    hasKey = 0;
    playerRoom = playerCol = playerRow = playerDx = playerDy = playerFacing = 0;
    playerMoving = 0;
    playerStepStart = playerOffsetX = playerOffsetY = 0;
    // Zeroing with memset suits these arrays because their elements are plain integers or RoomCell
    // records made only of integers.
    std::memset(roomCells, 0, sizeof roomCells);
    std::memset(doorMatrix, 0, sizeof doorMatrix);
    std::memset(pathVisited, 0, sizeof pathVisited);
    pathLength = unreachableCount = 0;
    // Assigning {} value-initialises each record and zeroes every field, including the enemies'
    // flags, offsets and search scratch.
    keySpot = {};
    warpSpot = {};
    batterySpot = {};
    for (auto& memo : memoSpots) memo = {};
    for (auto& enemy : enemies) enemy = {};
    // Handles return to zero here as well, so any picture or sound must be loaded again after a
    // clear.
    titleImage = minimapImage = floorTile = wallTile = batteryImage = memoImage = 0;
    warpImage = finalWarpImage = keyImage = gameOverImage = windowImage = happyEndImage = 0;
    std::memset(lightMasks, 0, sizeof lightMasks);
    std::memset(heroSprites, 0, sizeof heroSprites);
    std::memset(enemySprites, 0, sizeof enemySprites);
    titleMusic = dungeonMusic = gameOverMusic = happyEndMusic = keySound = 0;
    batterySound = doorSound = memoSound = doorCloseSound = eatenSound = 0;
}
