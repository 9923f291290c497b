// Random placement of the player, the items and the enemies on a new floor.
#include <algorithm>
#include <deque>
#include <random>
#include <set>
#include <vector>

#include "enemies.hpp"
#include "game_data.hpp"
#include "game_fixture.hpp"
#include "headless.hpp"
#include "kit_core.hpp"
#include "placement.hpp"

namespace {

// Sets every cell of every room to one kind; the tests pass 0 for an all-floor level and 1 for an
// all-wall one.
void fillKinds(int kind)
{
    for (auto& room : roomCells)
        for (auto& column : room)
            for (auto& cell : column) cell.kind = kind;
}

// A floor of walls, floor cells and blocking cells of other kinds, mixed at random; cell (4, 4)
// of every room is never a wall, so every placement has a cell to take.
void fillMixedFloor(unsigned seed)
{
    // The generator is seeded, so each seed rebuilds the same floor and a failing seed named by
    // SCOPED_TRACE can be rerun.
    std::mt19937 mix(seed);
    std::uniform_int_distribution<int> kindOf(0, 9);
    for (auto& room : roomCells) {
        for (auto& column : room)
            for (auto& cell : column) {
                const int draw = kindOf(mix);
                // Draws 0 to 3 give walls (40 %), 4 to 6 floor (30 %), and 7 to 9 give kinds 2, 3
                // and 4; for example a draw of 8 gives kind 3.
                cell.kind = draw < 4 ? 1 : draw < 7 ? 0 : draw - 5;  // 1 wall, 0 floor, 2 to 4 blocking
            }
        // Room (4, 4) is turned to floor after the random fill, so each room keeps at least one
        // non-wall cell.
        if (room[4][4].kind == 1) room[4][4].kind = 0;
    }
}

// Cells are indexed as room, then column, then row, the same order the placement spots use.
int kindAt(int room, int col, int row) { return roomCells[room][col][row].kind; }

class PlacementTest : public GameTest {
protected:
    // Replaces the generator by a queue of answers and records every bound asked for.
    void script(std::vector<int> answers)
    {
        answers_.assign(answers.begin(), answers.end());
        // Each request's bound is recorded before it is answered, so tests can check both how many
        // numbers were drawn and their ranges. An exhausted queue fails the test and answers 0.
        kitcore::setRandomScript([this](int n) {
            bounds_.push_back(n);
            EXPECT_FALSE(answers_.empty()) << "more draws than scripted";
            if (answers_.empty()) return 0;
            const int answer = answers_.front();
            answers_.pop_front();
            return answer;
        });
    }
    std::deque<int> answers_;
    std::vector<int> bounds_;
};

TEST_F(PlacementTest, RulesHoldOnManySeededFloors)
{
    // Counts placements on kinds above 1 over all 300 seeds. The final check needs at least one,
    // which shows that cells of kinds other than 0 and 1 are accepted.
    int onBlockingKind = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        fillMixedFloor(seed);
        headless::setSeed(seed);
        placeEverything();

        ASSERT_NE(kindAt(playerRoom, playerCol, playerRow), 1);
        // Three distinct rooms in the set means the key, the warp and the battery each lie in a
        // room of their own.
        const std::set<int> itemRooms{keySpot.room, warpSpot.room, batterySpot.room};
        EXPECT_EQ(itemRooms.size(), 3u) << "key, warp and battery share a room";
        EXPECT_EQ(itemRooms.count(playerRoom), 0u);
        // The warp stays within columns and rows 1 to 7, off the outer ring of cells 0 and 8 that
        // the other members may use.
        EXPECT_GE(warpSpot.col, 1);
        EXPECT_LE(warpSpot.col, 7);
        EXPECT_GE(warpSpot.row, 1);
        EXPECT_LE(warpSpot.row, 7);
        EXPECT_NE(kindAt(keySpot.room, keySpot.col, keySpot.row), 1);
        EXPECT_NE(kindAt(warpSpot.room, warpSpot.col, warpSpot.row), 1);
        EXPECT_NE(kindAt(batterySpot.room, batterySpot.col, batterySpot.row), 1);
        // Memos avoid the player's room and the item rooms, but they are not checked against each
        // other; the next test puts two in the same cell.
        for (const ItemSpot& memo : memoSpots) {
            EXPECT_NE(memo.room, playerRoom);
            EXPECT_EQ(itemRooms.count(memo.room), 0u);
            EXPECT_NE(kindAt(memo.room, memo.col, memo.row), 1);
            EXPECT_EQ(memo.present, 1);
        }
        // Enemies are only kept out of the player's room and off walls; items and other enemies do
        // not block them.
        for (const Enemy& enemy : enemies) {
            EXPECT_NE(enemy.room, playerRoom);
            EXPECT_NE(kindAt(enemy.room, enemy.col, enemy.row), 1);
            EXPECT_EQ(enemy.active, 1);
            onBlockingKind += kindAt(enemy.room, enemy.col, enemy.row) > 1;
        }
        onBlockingKind += kindAt(playerRoom, playerCol, playerRow) > 1;
        EXPECT_EQ(keySpot.present, 1);
        EXPECT_EQ(batterySpot.present, 1);
    }
    EXPECT_GT(onBlockingKind, 0) << "cells of kinds other than 0 and 1 are never used";
}

TEST_F(PlacementTest, TheWholeSetUpDrawsThreeNumbersAnAttemptInMemberOrder)
{
    fillKinds(0);
    roomCells[1][2][3].kind = 1;
    // Room, column and row of each attempt; the warp's column and row are answered as its cell less 1.
    script({4, 2, 2,                               // player: room 4
            4, 0, 0, 1, 2, 3, 1, 0, 0,             // key: the player's room, a wall, then (1, 0, 0)
            1, 3, 3, 2, 0, 6,                      // warp: the key's room, then room 2 at (1, 7)
            2, 5, 5, 4, 5, 5, 3, 8, 8,             // battery: the warp's room, the player's, then room 3
            4, 1, 1, 0, 0, 0, 0, 0, 0, 8, 8, 8,    // enemies: the player's room, then rooms 0, 0 and 8
            3, 0, 0, 5, 1, 1, 5, 1, 1});           // memos: the battery's room, then room 5 twice
    placeEverything();

    // The traced draws are: player 1 attempt, key 3, warp 2 with bounds 8, 6, 6, battery 3,
    // enemies 4 and memos 3. Each attempt draws room, column and row in that order.
    const std::vector<int> warpBounds{8, 6, 6};
    std::vector<int> expected;
    for (int attempt = 0; attempt < 4; ++attempt) expected.insert(expected.end(), {8, 8, 8});  // player, key
    for (int attempt = 0; attempt < 2; ++attempt) expected.insert(expected.end(), warpBounds.begin(), warpBounds.end());
    for (int attempt = 0; attempt < 3 + 4 + 3; ++attempt) expected.insert(expected.end(), {8, 8, 8});
    EXPECT_EQ(bounds_, expected);
    // An empty queue proves no attempt ran beyond the traced ones and none stopped early.
    EXPECT_TRUE(answers_.empty());

    EXPECT_EQ((std::vector<int>{playerRoom, playerCol, playerRow}), (std::vector<int>{4, 2, 2}));
    EXPECT_EQ((std::vector<int>{keySpot.room, keySpot.col, keySpot.row}), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ((std::vector<int>{warpSpot.room, warpSpot.col, warpSpot.row}), (std::vector<int>{2, 1, 7}));
    EXPECT_EQ((std::vector<int>{batterySpot.room, batterySpot.col, batterySpot.row}), (std::vector<int>{3, 8, 8}));
    EXPECT_EQ((std::vector<int>{enemies[0].room, enemies[1].room, enemies[2].room}), (std::vector<int>{0, 0, 8}));
    EXPECT_EQ((std::vector<int>{enemies[2].col, enemies[2].row}), (std::vector<int>{8, 8}));
    for (const ItemSpot& memo : memoSpots)
        EXPECT_EQ((std::vector<int>{memo.room, memo.col, memo.row, memo.present}), (std::vector<int>{5, 1, 1, 1}));
}

struct AttemptCase {
    const char* name;
    int wallKind;         // kind written at the first attempt's cell
    int firstRoom;        // room of the first attempt
    int expectedAttempts; // attempts until the key lies
};

TEST_F(PlacementTest, KeyAcceptsAnyKindButWallOutsideThePlayersRoom)
{
    const AttemptCase cases[] = {
        {"floor", 0, 3, 1},
        {"blocking cell of kind 2", 2, 3, 1},
        {"blocking cell of kind 7", 7, 3, 1},
        {"wall", 1, 3, 2},
        {"the player's room", 0, 0, 2},
    };
    for (const AttemptCase& c : cases) {
        SCOPED_TRACE(c.name);
        fillKinds(0);
        playerRoom = 0;
        // Only the first attempt's cell (6, 7) gets the case's kind. The fallback answer (5, 1, 2)
        // stays floor, so it is always accepted.
        roomCells[c.firstRoom][6][7].kind = c.wallKind;
        bounds_.clear();
        script({c.firstRoom, 6, 7, 5, 1, 2});
        placeKey();
        // Three draws per attempt: for example, the wall case takes two attempts and so six
        // bounds.
        EXPECT_EQ(bounds_.size(), 3u * static_cast<unsigned>(c.expectedAttempts));
        const std::vector<int> expected = c.expectedAttempts == 1 ? std::vector<int>{c.firstRoom, 6, 7}
                                                                   : std::vector<int>{5, 1, 2};
        EXPECT_EQ((std::vector<int>{keySpot.room, keySpot.col, keySpot.row}), expected);
        EXPECT_EQ(keySpot.present, 1);
    }
}

TEST_F(PlacementTest, PlayerMayStartInRoomZeroOnAnEdgeCell)
{
    fillKinds(0);
    // Room 0 and column 8 are accepted for the player, so neither the lowest room nor the edge
    // ring is excluded for it.
    script({0, 8, 4});
    placePlayer();
    EXPECT_EQ((std::vector<int>{playerRoom, playerCol, playerRow}), (std::vector<int>{0, 8, 4}));
}

TEST_F(PlacementTest, EnemiesIgnoreItemsAndEachOtherButNotThePlayersRoom)
{
    fillKinds(0);
    playerRoom = 2;
    keySpot = {6, 3, 3, 1};
    // The answers are: the key's cell (accepted), room 2 (the player's, rejected), then the key's
    // cell twice more. That makes four attempts, twelve draws and three enemies on one cell.
    script({6, 3, 3, 2, 0, 0, 6, 3, 3, 6, 3, 3});
    placeEnemies();
    for (const Enemy& enemy : enemies)
        EXPECT_EQ((std::vector<int>{enemy.room, enemy.col, enemy.row}), (std::vector<int>{6, 3, 3}));
    EXPECT_EQ(bounds_.size(), 12u);
}

TEST_F(PlacementTest, ANewFloorPutsEveryoneAtRestAndKeepsHeadings)
{
    fillKinds(0);
    playerMoving = 1;
    playerDx = -1;
    playerOffsetX = -18;
    playerFacing = 4;
    // Every enemy starts in motion with nonzero offsets. The checks below expect motion and
    // offsets cleared, while heading 3 and active 1 survive placement.
    for (Enemy& enemy : enemies) enemy = {0, 3, 3, 0, 1, 3, 1, 40, 1, 3, 0, 0, 0, 19, 0};
    keySpot.present = 0;
    batterySpot.present = 0;
    memoSpots[0].present = 0;
    headless::setSeed(7);
    placeEverything();

    EXPECT_EQ(playerMoving, 0);
    EXPECT_EQ(playerDx, 0);
    EXPECT_EQ(playerOffsetX, 0);
    EXPECT_EQ(playerFacing, 4);
    for (const Enemy& enemy : enemies) {
        EXPECT_EQ(enemy.moving, 0);
        EXPECT_EQ(enemy.dx, 0);
        EXPECT_EQ(enemy.dy, 0);
        EXPECT_EQ(enemy.offsetX, 0);
        EXPECT_EQ(enemy.offsetY, 0);
        EXPECT_EQ(enemy.heading, 3);
        EXPECT_EQ(enemy.active, 1);
    }
    EXPECT_EQ(keySpot.present, 1);
    EXPECT_EQ(batterySpot.present, 1);
    EXPECT_EQ(memoSpots[0].present, 1);
}

struct NoCellCase {
    const char* name;
    // A room listed here is all floor. With ringsOpen, the unlisted rooms also get floor on their
    // cells with column or row 0 or 8.
    std::vector<int> openRooms;  // rooms of floor cells only; every other room is walls
    bool ringsOpen;              // the other rooms have floor on their outer ring
    void (*place)();
    const char* message;
};

using PlacementDeathTest = PlacementTest;

TEST_F(PlacementDeathTest, AMemberWithNoAcceptableCellStopsWithAMessageInsteadOfDrawingForever)
{
    // The threadsafe style runs each death test in a freshly executed copy of the test binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The player stands in room 5, the key lies in room 1, the warp in room 2, the battery in room 3.
    const NoCellCase cases[] = {
        {"a floor of walls", {}, false, placePlayer, "no free cell for the player"},
        {"only the player's room", {5}, false, placeKey, "no free cell for the key"},
        {"only the player's room, enemies", {5}, false, placeEnemies, "no free cell for an enemy"},
        {"floor only on the rings outside two rooms", {5, 1}, true, placeWarp, "no free cell for the warp"},
        {"three rooms, all taken", {5, 1, 2}, false, placeBattery, "no free cell for the battery"},
        {"four rooms, all taken", {5, 1, 2, 3}, false, placeMemos, "no free cell for a memo"},
    };
    for (const NoCellCase& c : cases) {
        SCOPED_TRACE(c.name);
        fillKinds(1);
        for (int room = 0; room < kRoomCount; ++room) {
            const bool open = std::find(c.openRooms.begin(), c.openRooms.end(), room) != c.openRooms.end();
            for (int col = 0; col < kRoomSize; ++col)
                for (int row = 0; row < kRoomSize; ++row) {
                    // The ring is column or row 0 or 8. The warp rejects exactly these cells, so
                    // in the warp case the only floor is unusable for it.
                    const bool ring = col == 0 || col == 8 || row == 0 || row == 8;
                    if (open || (c.ringsOpen && ring)) roomCells[room][col][row].kind = 0;
                }
        }
        playerRoom = 5;
        keySpot.room = 1;
        warpSpot.room = 2;
        batterySpot.room = 3;
        // Each place function must exit with code 1 and print a message matching the case's text,
        // rather than drawing without end when every cell is rejected.
        EXPECT_EXIT(c.place(), ::testing::ExitedWithCode(1), c.message);
    }
}

}  // namespace
