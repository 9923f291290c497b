#include "game_data.hpp"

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
