// The game's data: every table, record, counter and handle, global for the whole process and
// zero at launch. The procedures of the other files read and change these.
#pragma once

#include <cstdint>

// Game states, held in gameState.
enum GameState : std::int32_t {
    FloorSetup = 0,
    Playing = 1,
    Cleared = 2,
    Title = 3,
    TitleMusic = 4,
    GameOver = 5,
    MemoTaken = 6,
    NewGame = 7,
    Credits = 8,
};

inline constexpr int kRoomCount = 9;     // rooms of a floor, 3 x 3
inline constexpr int kRoomSize = 9;      // cells of a room across and down
inline constexpr int kEnemyCount = 3;
inline constexpr int kMemoCount = 2;
inline constexpr int kTimeLimit = 20000;  // play frames of a run; the clock shows "N / 20000"

// The run's counters.
extern std::int32_t gameState;
extern std::int32_t floorIndex;    // floors finished in this run
extern std::int32_t timeCount;     // play frames since the run began
extern std::int32_t lightLevel;    // 1 or 2 in play
extern std::int32_t batteryCount;
extern std::int32_t memoCount;
extern std::uint8_t hasKey;

// The player's record.
extern std::int32_t playerRoom;
extern std::int32_t playerCol;
extern std::int32_t playerRow;
extern std::int32_t playerDx;
extern std::int32_t playerDy;
extern std::int32_t playerFacing;
extern std::uint8_t playerMoving;
extern std::int32_t playerStepStart;
extern std::int32_t playerOffsetX;
extern std::int32_t playerOffsetY;

// One cell of a room: its picture position and its kind (0 floor, 1 wall, else blocked and not drawn).
struct RoomCell {
    std::int32_t pixelX;
    std::int32_t pixelY;
    std::int32_t kind;
};
// Indexed room, column x, row y.
extern RoomCell roomCells[kRoomCount][kRoomSize][kRoomSize];

// Doors between grid neighbours: [a][b] is 1 where a door joins rooms a and b.
extern std::int32_t doorMatrix[kRoomCount][kRoomCount];
// Scratch state of the door search.
extern std::int32_t pathVisited[kRoomCount];
extern std::int32_t pathLength;
extern std::int32_t unreachableCount;

// Where an item lies on the current floor.
struct ItemSpot {
    std::int32_t room;
    std::int32_t col;
    std::int32_t row;
    std::int32_t present;  // 1 while the item lies on its cell
};
// The warp stays on its cell for the whole floor.
struct WarpSpot {
    std::int32_t room;
    std::int32_t col;
    std::int32_t row;
};
extern ItemSpot keySpot;
extern WarpSpot warpSpot;
extern ItemSpot batterySpot;
extern ItemSpot memoSpots[kMemoCount];

struct Enemy {
    std::int32_t room;
    std::int32_t col;
    std::int32_t row;
    std::int32_t dx;
    std::int32_t dy;
    std::int32_t heading;      // direction 1 to 4, 0 before its first walk
    std::uint8_t moving;
    std::int32_t stepStart;
    std::uint8_t chasing;      // the search found the player in this frame
    std::int32_t chaseDir;
    std::int32_t searchDx;     // the search's scratch displacement
    std::int32_t searchDy;
    std::int32_t offsetX;
    std::int32_t offsetY;
    std::uint8_t active;       // 1 once placed
};
extern Enemy enemies[kEnemyCount];

// Picture handles.
extern int titleImage;
extern int minimapImage;
extern int floorTile;
extern int wallTile;
extern int batteryImage;
extern int memoImage;
extern int warpImage;
extern int finalWarpImage;
extern int keyImage;
extern int gameOverImage;
extern int windowImage;
extern int happyEndImage;
extern int lightMasks[3];  // by light strength; entry 0 is never used

// Sprite sheets of four 48x48 frames, frame 0 leftmost.
enum HeroSheet { HeroFront = 0, HeroLeft = 1, HeroRight = 2, HeroBack = 3 };
enum EnemySheet { EnemyFront = 0, EnemySide = 1, EnemySide2 = 2, EnemyBack = 3 };
extern int heroSprites[4][4];
extern int enemySprites[4][4];

// Sound handles.
extern int titleMusic;
extern int dungeonMusic;
extern int gameOverMusic;
extern int happyEndMusic;
extern int keySound;
extern int batterySound;
extern int doorSound;
extern int memoSound;
extern int doorCloseSound;
extern int eatenSound;

// Zeroes every table, record, counter and handle above, as at launch.
void clearGameData();
