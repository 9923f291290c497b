// The enemies: wandering and chasing steps, their sprites and contact with the player.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "directions.hpp"
#include "enemies.hpp"
#include "enemy_search.hpp"
#include "fixture_files.hpp"
#include "game_data.hpp"
#include "game_fixture.hpp"
#include "headless.hpp"
#include "kit.hpp"
#include "kit_core.hpp"
#include "player.hpp"

namespace {

// A sprite sheet of four 48x48 frames, each one colour that names its sheet and frame.
std::uint32_t frameColour(int sheet, int frame)
{
    // Red carries the sheet and green the frame, with blue 0x80 so that no colour is black; sheet
    // 0 frame 0 is 0x222080 and sheet 3 frame 3 is 0x808080.
    return 0x200000u * static_cast<std::uint32_t>(sheet + 1) + 0x2000u * static_cast<std::uint32_t>(frame + 1) + 0x80u;
}

std::string writeSheet(int sheet)
{
    // A 192×48 picture in which x / 48 picks the frame, giving four 48-pixel frames side by side.
    return writePicture(testFilePath("enemy_sheet" + std::to_string(sheet) + ".bmp"), 4 * 48, 48,
                        [sheet](int x, int) { return frameColour(sheet, x / 48); });
}

// The top byte is masked off, so only the colour is compared.
std::uint32_t pixelAt(int x, int y) { return headless::backBuffer()[y * kScreenWidth + x] & 0xFFFFFFu; }

bool screenIsBlack()
{
    const std::uint32_t* pixels = headless::backBuffer();
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i)
        if ((pixels[i] & 0xFFFFFFu) != 0) return false;
    return true;
}

// roomCells is indexed [room][col][row]; kind 0 is the floor the tests let enemies step on.
void fillRoom(int room, int kind)
{
    for (auto& column : roomCells[room])
        for (auto& cell : column) cell.kind = kind;
}

struct Cell {
    int col;
    int row;
    bool operator==(const Cell&) const = default;
};

class EnemiesTest : public GameTest {
protected:
    // The player sits in room 0 at (0, 0), so nothing the tests place in room 2 is drawn unless
    // playerRoom changes. Enemy 0 gets only its room and active flag here; each test sets the
    // rest.
    void SetUp() override
    {
        GameTest::SetUp();
        playerRoom = 0;
        playerCol = playerRow = 0;
        gameState = Playing;
        // Enemies 1 and 2 chase in room 8, away from the player: they take steps but draw nothing.
        fillRoom(8, 0);
        for (int i : {1, 2}) {
            enemies[i].room = 8;
            enemies[i].col = 4;
            enemies[i].row = 8;
            enemies[i].chasing = 1;
            enemies[i].chaseDir = DirUp;
            enemies[i].active = 1;
        }
        enemies[0].room = 2;
        enemies[0].active = 1;
    }

    Enemy& enemy() { return enemies[0]; }

    // Answers randomUpTo through fn and counts its draws.
    void script(std::function<int(int)> fn)
    {
        // Each draw goes through fn and is counted in draws_, so a test can tell how many draws a
        // move took.
        kitcore::setRandomScript([this, fn](int n) {
            ++draws_;
            return fn(n);
        });
    }

    // The enemies' part of a play frame: move, then count the frame.
    void frame()
    {
        // Step timing is measured against timeCount, so it is counted after the move, as in a play
        // frame.
        moveEnemies();
        ++timeCount;
    }

    // Runs frames until enemy 0 has arrived on count more cells; the cells it arrived on.
    std::vector<Cell> walk(int count)
    {
        std::vector<Cell> arrivals;
        // The guard of 20 frames per arrival ends the loop if the enemy stops moving; fewer
        // arrivals than asked for then fail the comparison.
        for (int guard = 0; static_cast<int>(arrivals.size()) < count && guard < 20 * count; ++guard) {
            const Cell before{enemy().col, enemy().row};
            frame();
            const Cell after{enemy().col, enemy().row};
            if (!(after == before)) arrivals.push_back(after);
        }
        return arrivals;
    }

    int draws_ = 0;
};

TEST_F(EnemiesTest, WithEveryDrawZeroAnEnemyWalksAroundASquare)
{
    fillRoom(2, 0);
    enemy().col = enemy().row = 4;
    // Every draw of 0 takes a turn and turns clockwise, so each step turns: up, right, down, then
    // left, back to (4, 3).
    script([](int) { return 0; });

    const std::vector<Cell> expected{{4, 3}, {5, 3}, {5, 4}, {4, 4}, {4, 3}};
    std::vector<int> stepStarts;
    std::vector<Cell> arrivals;
    while (arrivals.size() < expected.size() && timeCount < 100) {
        const std::uint8_t wasMoving = enemy().moving;
        const Cell before{enemy().col, enemy().row};
        frame();
        if (!wasMoving && enemy().moving) stepStarts.push_back(enemy().stepStart);
        if (!(Cell{enemy().col, enemy().row} == before)) arrivals.push_back({enemy().col, enemy().row});
    }
    EXPECT_EQ(arrivals, expected);
    // A step runs ten frames, arrives on the eleventh and the next step begins in the frame after,
    // so steps start 11 frames apart.
    EXPECT_EQ(stepStarts, (std::vector<int>{0, 11, 22, 33, 44}));
}

// From (2, 4) heading left it reaches column 1; column 0 (kind 2) blocks. Clockwise from left, up
// is a wall, so it turns right and walks to column 6. At column 7's wall, clockwise from right,
// down is a wall, so it turns left and arrives at column 5.
TEST_F(EnemiesTest, AnEnemyWalksACorridorToItsEndAndTurnsThereOnly)
{
    // Row 4 of room 2: a blocking cell of kind 2 at column 0, floor from 1 to 6, a wall at 7.
    fillRoom(2, 1);
    for (int col = 1; col <= 6; ++col) roomCells[2][col][4].kind = 0;
    roomCells[2][0][4].kind = 2;
    enemy().col = 2;
    enemy().row = 4;
    enemy().heading = DirLeft;
    script([](int n) { return n == 50 ? 1 : 0; });  // never a free turn; blocked turns go clockwise

    const std::vector<Cell> arrivals = walk(7);
    EXPECT_EQ(arrivals, (std::vector<Cell>{{1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {5, 4}}));
    EXPECT_EQ(enemy().heading, DirLeft);
}

struct StepCase {
    const char* name;
    int direction;
    int col, row;  // where the step begins
    int sign;      // of the offset along the step
};

TEST_F(EnemiesTest, AStepIsDrawnAtOffsetsTruncatedTowardZeroAndArrivesAfterTenFrames)
{
    // 48 × k / 10 truncated: 4.8 gives 4, 28.8 gives 28 and 43.2 gives 43. A leftward or upward
    // step gives -4, not -5.
    const int offsets[] = {0, 4, 9, 14, 19, 24, 28, 33, 38, 43};
    const StepCase cases[] = {
        {"right", DirRight, 3, 4, 1},
        {"left", DirLeft, 4, 4, -1},
        {"down", DirDown, 4, 3, 1},
        {"up", DirUp, 4, 4, -1},
    };
    fillRoom(2, 0);
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from rest, so the step begins in the first frame, at timeCount 37.
        putEnemyAtRest(enemy());
        enemy().col = c.col;
        enemy().row = c.row;
        enemy().chasing = 1;
        enemy().chaseDir = c.direction;
        timeCount = 37;
        for (int k = 0; k < 10; ++k) {
            moveEnemies();
            EXPECT_EQ(enemy().moving, 1);
            EXPECT_EQ(enemy().stepStart, 37);
            EXPECT_EQ(enemy().offsetX, stepX(c.direction) == 0 ? 0 : c.sign * offsets[k]) << "frame S+" << k;
            EXPECT_EQ(enemy().offsetY, stepY(c.direction) == 0 ? 0 : c.sign * offsets[k]) << "frame S+" << k;
            EXPECT_EQ((Cell{enemy().col, enemy().row}), (Cell{c.col, c.row}));
            ++timeCount;
        }
        moveEnemies();  // S+10: on the new cell, at rest
        EXPECT_EQ((Cell{enemy().col, enemy().row}), (Cell{c.col + stepX(c.direction), c.row + stepY(c.direction)}));
        EXPECT_EQ(enemy().moving, 0);
        EXPECT_EQ(enemy().offsetX, 0);
        EXPECT_EQ(enemy().offsetY, 0);
        EXPECT_EQ(enemy().dx, 0);
        EXPECT_EQ(enemy().dy, 0);
        ++timeCount;
        moveEnemies();  // S+11: the next step starts
        EXPECT_EQ(enemy().moving, 1);
        // 48 = 37 + 11: the arrival frame and then a new start, as in the square walk.
        EXPECT_EQ(enemy().stepStart, 48);
    }
}

// A chase step follows chaseDir directly: no draws, and the heading turns to match it.
TEST_F(EnemiesTest, AChaseStepDrawsNothingAndAStepUnderWayIsFinishedFirst)
{
    fillRoom(2, 0);
    enemy().col = enemy().row = 4;
    enemy().heading = DirUp;
    enemy().chasing = 1;
    enemy().chaseDir = DirLeft;
    script([](int) { return 0; });
    moveEnemies();
    EXPECT_EQ(draws_, 0);
    EXPECT_EQ(enemy().heading, DirLeft);
    EXPECT_EQ(enemy().dx, -1);

    // Mid-step, a new chase direction changes nothing until the step has arrived.
    enemy().chaseDir = DirDown;
    for (int k = 0; k < 10; ++k) {
        ++timeCount;
        moveEnemies();
    }
    // The chase direction set mid-step is ignored; the step left still ends on (3, 4) before the
    // next step goes down.
    EXPECT_EQ((Cell{enemy().col, enemy().row}), (Cell{3, 4}));
    EXPECT_EQ(enemy().heading, DirLeft);
    ++timeCount;
    moveEnemies();
    EXPECT_EQ(enemy().dy, 1);
    EXPECT_EQ(enemy().heading, DirDown);
    EXPECT_EQ(draws_, 0);
}

struct WalledInCase {
    const char* name;
    // Where the enemy stands; walls and blocks are the shut cells around it.
    int col, row;
    std::vector<Cell> walls;  // kind 1
    std::vector<Cell> blocks; // kind 3
    int turn;                 // answer to every draw of 1
    int headingAfter;
};

TEST_F(EnemiesTest, AnEnemyWithNoFreeNeighbourGivesUpAfterEightTriesAndStaysAtRest)
{
    const WalledInCase cases[] = {
        {"walls on four sides, clockwise turns", 4, 4, {{4, 3}, {5, 4}, {4, 5}, {3, 4}}, {}, 0, DirLeft},
        {"walls on four sides, counter-clockwise turns", 4, 4, {{4, 3}, {5, 4}, {4, 5}, {3, 4}}, {}, 1, DirLeft},
        {"a corner shut by a wall and a blocking cell", 0, 0, {{1, 0}}, {{0, 1}}, 0, DirLeft},
    };
    for (const WalledInCase& c : cases) {
        SCOPED_TRACE(c.name);
        fillRoom(2, 0);
        for (const Cell& wall : c.walls) roomCells[2][wall.col][wall.row].kind = 1;
        for (const Cell& block : c.blocks) roomCells[2][block.col][block.row].kind = 3;
        putEnemyAtRest(enemy());
        enemy().col = c.col;
        enemy().row = c.row;
        enemy().heading = DirNone;
        draws_ = 0;
        const int turn = c.turn;
        // Each draw of 50 answers 7 and each other draw answers the case's turn.
        script([turn](int n) { return n == 50 ? 7 : turn; });

        moveEnemies();
        // Eight tries of two draws each. From DirNone, both turn directions leave the heading at
        // DirLeft.
        EXPECT_EQ(draws_, 16) << "eight tries of a draw of 50 and a turn";
        EXPECT_EQ(enemy().moving, 0);
        EXPECT_EQ(enemy().dx, 0);
        EXPECT_EQ(enemy().dy, 0);
        EXPECT_EQ(enemy().heading, c.headingAfter);

        ++timeCount;
        moveEnemies();
        // Giving up lasts one frame only: the next frame runs the full search again, 16 more
        // draws.
        EXPECT_EQ(draws_, 32) << "searched again in the next frame";
        EXPECT_EQ(enemy().moving, 0);
    }
}

// With a free cell below, the limit of eight tries does not apply. Twenty turns swing between up
// and right, both walls, then clockwise turns go up, right, down; the free cell is found on the
// 22nd turn draw.
TEST_F(EnemiesTest, AnEnemyWithAFreeNeighbourKeepsTryingPastEightTries)
{
    fillRoom(2, 1);
    roomCells[2][4][4].kind = 0;
    roomCells[2][4][5].kind = 0;  // the only way out lies behind it
    enemy().col = enemy().row = 4;
    enemy().heading = DirUp;
    int turns = 0;
    script([&turns](int n) {
        if (n == 50) return 1;
        ++turns;
        if (turns <= 20) return turns % 2 == 1 ? 0 : 1;  // back and forth between up and right
        return 0;                                         // then clockwise, round to down
    });
    moveEnemies();
    EXPECT_EQ(enemy().heading, DirDown);
    EXPECT_EQ(enemy().dy, 1);
    EXPECT_EQ(enemy().moving, 1);
    EXPECT_EQ(turns, 22);
}

TEST_F(EnemiesTest, WanderingAndChasingKeepEveryEnemyInItsRoomOnCellsItMayEnter)
{
    std::mt19937 mix(5);
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        for (auto& room : roomCells)
            for (auto& column : room)
                for (auto& cell : column) cell.kind = mix() % 3 == 0 ? 1 + static_cast<int>(mix() % 3) : 0;
        headless::setSeed(seed);
        Cell start[kEnemyCount];
        for (int i = 0; i < kEnemyCount; ++i) {
            enemies[i] = {};
            enemies[i].room = static_cast<int>(mix() % 9);
            enemies[i].col = static_cast<int>(mix() % 9);
            enemies[i].row = static_cast<int>(mix() % 9);
            start[i] = {enemies[i].col, enemies[i].row};
        }
        playerRoom = enemies[0].room;
        for (timeCount = 0; timeCount < 400; ++timeCount) {
            playerCol = static_cast<int>(mix() % 9);
            playerRow = static_cast<int>(mix() % 9);
            seekPlayer();
            moveEnemies();
            for (int i = 0; i < kEnemyCount; ++i) {
                const Enemy& e = enemies[i];
                ASSERT_GE(e.col, 0);
                ASSERT_LE(e.col, 8);
                ASSERT_GE(e.row, 0);
                ASSERT_LE(e.row, 8);
                // Enemies are placed at random, possibly on a blocked cell, so only their start
                // cell is allowed a kind other than 0.
                ASSERT_TRUE(roomCells[e.room][e.col][e.row].kind == 0 || (Cell{e.col, e.row} == start[i]))
                    << "enemy " << i << " on a cell it may not enter";
                if (e.moving) {
                    // A step under way must aim one cell across or down into the same room, at a
                    // floor cell.
                    ASSERT_TRUE(e.col + e.dx >= 0 && e.col + e.dx <= 8 && e.row + e.dy >= 0 && e.row + e.dy <= 8);
                    ASSERT_EQ(roomCells[e.room][e.col + e.dx][e.row + e.dy].kind, 0) << "enemy " << i;
                    ASSERT_EQ(std::abs(e.dx) + std::abs(e.dy), 1);
                }
            }
        }
    }
}

// Loads the four sheets into enemySprites and shows room 2, so enemy 0 is drawn on a cleared
// screen.
class EnemySprites : public EnemiesTest {
protected:
    void SetUp() override
    {
        EnemiesTest::SetUp();
        for (int sheet = 0; sheet < 4; ++sheet)
            ASSERT_EQ(loadDividedPicture(writeSheet(sheet).c_str(), 4, 4, 1, 48, 48, enemySprites[sheet], 0), 0);
        playerRoom = 2;
        clearScreen();
    }

    // The leftmost column of row y that is not black, or -1.
    static int leftEdge(int y)
    {
        for (int x = 0; x < kScreenWidth; ++x)
            if (pixelAt(x, y) != 0) return x;
        return -1;
    }
};

TEST_F(EnemySprites, AStepToTheRightIsDrawnFromTheReversedSecondSideSheet)
{
    fillRoom(2, 0);
    enemy().col = 3;
    enemy().row = 4;
    enemy().chasing = 1;
    enemy().chaseDir = DirRight;
    timeCount = 30;  // the step begins where timeCount modulo 10 is 0
    // x is 24 + 48 × col plus the step's offset: 168 at column 3 and 216 = 24 + 48 × 4 after
    // arrival. The frames count down 3, 2, 1, 0, reversed, and show 3 at rest.
    const int expectedX[] = {168, 172, 177, 182, 187, 192, 196, 201, 206, 211, 216, 216};
    const int expectedFrame[] = {3, 3, 3, 2, 2, 1, 1, 1, 0, 0, 3, 3};  // idle, then A, B, C
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(testing::Message() << "frame S+" << k);
        // Chasing is cleared at arrival so no new step starts; in the next frame walls on every
        // side keep the enemy at rest.
        if (k == 10) enemy().chasing = 0;
        if (k == 11) fillRoom(2, 1);  // walled in, it stays at rest
        moveEnemies();
        clearScreen();
        drawEnemies();
        // A row inside row 4's cell, 20 pixels below its top.
        const int y = 24 + 48 * 4 + 20;
        EXPECT_EQ(leftEdge(y), expectedX[k]);
        EXPECT_EQ(pixelAt(expectedX[k], y), frameColour(EnemySide2, expectedFrame[k]));
        ++timeCount;
    }
}

struct SpriteCase {
    int heading;
    bool moving;
    int t;  // timeCount modulo 10
    int sheet;
    int frame;
};

TEST_F(EnemySprites, SheetByHeadingAndFrameByTheFrameCounter)
{
    // At rest, a left heading shows frame 0 and a right heading frame 3. While moving, the frame
    // follows timeCount modulo 10, e.g. down at 2 gives 0 and at 3 gives 1.
    const SpriteCase cases[] = {
        {DirDown, true, 2, EnemyFront, 0},  {DirDown, true, 3, EnemyFront, 1},  {DirUp, true, 5, EnemyBack, 2},
        {DirUp, true, 7, EnemyBack, 2},     {DirLeft, true, 9, EnemySide, 3},   {DirLeft, false, 9, EnemySide, 0},
        {DirRight, true, 4, EnemySide2, 2}, {DirRight, true, 8, EnemySide2, 0}, {DirRight, false, 5, EnemySide2, 3},
    };
    for (const SpriteCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "heading " << c.heading << " moving " << c.moving << " t " << c.t);
        enemy().col = 1;
        enemy().row = 2;
        enemy().heading = c.heading;
        enemy().moving = c.moving ? 1 : 0;
        timeCount = 120 + c.t;
        clearScreen();
        drawEnemies();
        // A point 10 pixels inside the cell at column 1, row 2, taken from the sprite's top left
        // corner.
        EXPECT_EQ(pixelAt(24 + 48 + 10, 24 + 96 + 10), frameColour(c.sheet, c.frame));
    }
}

TEST_F(EnemySprites, OnlyActiveEnemiesWithAHeadingInThePlayersRoomAreDrawn)
{
    fillRoom(2, 0);
    enemy().col = enemy().row = 4;
    enemy().heading = DirUp;
    enemy().active = 0;
    drawEnemies();
    EXPECT_TRUE(screenIsBlack()) << "inactive";

    enemy().active = 1;
    enemy().heading = DirNone;
    drawEnemies();
    EXPECT_TRUE(screenIsBlack()) << "no heading yet";

    // In another room it walks on unseen and is drawn where its walk took it once the player comes.
    enemy().heading = DirUp;
    playerRoom = 5;
    script([](int n) { return n == 50 ? 1 : 0; });
    // In room 5's view, enemy 0 still takes its step up, arriving at (4, 3) by frame 10 of 12.
    for (int k = 0; k < 12; ++k) frame();
    drawEnemies();
    EXPECT_TRUE(screenIsBlack()) << "another room";
    EXPECT_EQ((Cell{enemy().col, enemy().row}), (Cell{4, 3}));
    playerRoom = 2;
    drawEnemies();
    EXPECT_NE(pixelAt(24 + 48 * 4 + 10, 24 + 48 * 3 + 10), 0u);
}

class EnemyContact : public EnemiesTest {
protected:
    void SetUp() override
    {
        EnemiesTest::SetUp();
        // Two quiet sounds stand as music and effect; the calls made while loading them are
        // drained so that only contact calls are compared.
        dungeonPath_ = writeQuietSound("dungeon.ogg");
        eatenPath_ = writeQuietSound("eaten.ogg");
        dungeonMusic = loadSound(dungeonPath_.c_str(), 3, -1);
        eatenSound = loadSound(eatenPath_.c_str(), 3, -1);
        ASSERT_GT(dungeonMusic, 0);
        ASSERT_GT(eatenSound, 0);
        headless::takeCalls();
        fillRoom(2, 0);
        playerRoom = 2;
        playerCol = 4;
        playerRow = 4;
    }

    // The sound calls since the last look, as "stop dungeon" / "play eaten".
    std::vector<std::string> soundCalls()
    {
        // Plays keep their mode, e.g. "play eaten 1"; a path that is neither sound is shown as it
        // is.
        std::vector<std::string> calls;
        for (const headless::KitCall& call : headless::takeCalls()) {
            if (call.op != "play" && call.op != "stop") continue;
            const std::string file = call.path == dungeonPath_ ? "dungeon" : call.path == eatenPath_ ? "eaten" : call.path;
            calls.push_back(call.op + " " + file + (call.op == "play" ? " " + std::to_string(call.mode) : ""));
        }
        return calls;
    }

    std::string dungeonPath_;
    std::string eatenPath_;
};

struct ContactCase {
    const char* name;
    std::vector<Enemy> enemies;  // replaces enemies 0 and up
    bool caught;
    int eatenCount;
};

// An enemy at rest in a given cell, active unless active is 0.
Enemy enemyAt(int room, int col, int row, int active = 1)
{
    Enemy enemy{};
    enemy.room = room;
    enemy.col = col;
    enemy.row = row;
    enemy.active = static_cast<std::uint8_t>(active);
    return enemy;
}

// Each active enemy on the player's cell in the player's room stops the music and plays the eaten
// sound, once per enemy. Contact goes by cell, not offset: a step at offset 43 leaving the cell
// still counts, and one at offset 43 coming in does not.
TEST_F(EnemyContact, EveryActiveEnemyOnThePlayersCellRepeatsAllThreeEffects)
{
    Enemy leaving = enemyAt(2, 4, 4);
    leaving.moving = 1;
    leaving.dx = 1;
    leaving.offsetX = 43;
    Enemy coming = enemyAt(2, 3, 4);
    coming.moving = 1;
    coming.dx = 1;
    coming.offsetX = 43;
    const ContactCase cases[] = {
        {"one enemy", {enemyAt(2, 4, 4)}, true, 1},
        {"two enemies", {enemyAt(2, 4, 4), enemyAt(8, 0, 0), enemyAt(2, 4, 4)}, true, 2},
        {"three enemies", {enemyAt(2, 4, 4), enemyAt(2, 4, 4), enemyAt(2, 4, 4)}, true, 3},
        {"inactive", {enemyAt(2, 4, 4, 0)}, false, 0},
        {"same cell of another room", {enemyAt(3, 4, 4)}, false, 0},
        {"a step leaving the player's cell", {leaving}, true, 1},
        {"a step almost on the player's cell", {coming}, false, 0},
    };
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every enemy is parked inactive-free in room 8 at (0, 0) before a case replaces the first
        // ones.
        for (Enemy& enemy : enemies) enemy = enemyAt(8, 0, 0);
        for (std::size_t i = 0; i < c.enemies.size(); ++i) enemies[i] = c.enemies[i];
        gameState = Playing;
        checkEnemyContact();
        EXPECT_EQ(gameState, c.caught ? GameOver : Playing);
        std::vector<std::string> expected;
        for (int i = 0; i < c.eatenCount; ++i) expected.insert(expected.end(), {"stop dungeon", "play eaten 1"});
        EXPECT_EQ(soundCalls(), expected);
    }
}

TEST_F(EnemyContact, AnEnemyFoundNextToThePlayerCatchesItTenFramesLater)
{
    enemy() = enemyAt(2, 5, 4);
    timeCount = 200;
    // Found one cell right of the player, the enemy's step takes ten frames, so contact comes at
    // S+10.
    for (int k = 0; k <= 10; ++k) {
        SCOPED_TRACE(testing::Message() << "frame S+" << k);
        seekPlayer();
        moveEnemies();
        checkEnemyContact();
        EXPECT_EQ(gameState, k < 10 ? Playing : GameOver);
        ++timeCount;
    }
}

TEST_F(EnemyContact, APlayerAndAnEnemySwappingCellsMeetOnlyWhenOneArrivesFirst)
{
    struct SwapCase {
        const char* name;
        int playerDelay;  // frames after the enemy's step began at which the player's begins
        int caughtAt;     // frame of the contact after the enemy's start, -1 for none
    };
    // Started one frame after the enemy, the player reaches (4, 4) at frame 9 while the enemy has
    // not yet arrived on (3, 4). Started at frame 2, the player arrives at frame 10, in the same
    // frame as the enemy, and no check finds them on one cell.
    const SwapCase cases[] = {{"both arrive together", 2, -1}, {"the player arrives first", 1, 9}};
    for (const SwapCase& c : cases) {
        SCOPED_TRACE(c.name);
        gameState = Playing;
        playerCol = 3;
        playerRow = 4;
        playerMoving = 0;
        playerDx = playerDy = 0;
        enemy() = enemyAt(2, 4, 4);
        enemy().chasing = 1;
        enemy().chaseDir = DirLeft;
        int caughtAt = -1;
        timeCount = 50;
        for (int k = 0; k <= 12 && caughtAt < 0; ++k) {
            if (k == c.playerDelay) playerDx = 1;  // the player's step right, as the arrow key would ask
            stepPlayer();
            moveEnemies();
            // Cleared after each move so that, once arrived, the enemy starts no further chase
            // step.
            enemy().chasing = 0;
            checkEnemyContact();
            if (gameState == GameOver) caughtAt = k;
            ++timeCount;
        }
        EXPECT_EQ(caughtAt, c.caughtAt);
    }
}

}  // namespace
