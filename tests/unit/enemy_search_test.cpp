// The enemies' search for a player within three steps over floor cells.
#include <cstdlib>
#include <vector>

#include "directions.hpp"
#include "enemy_search.hpp"
#include "game_data.hpp"
#include "game_fixture.hpp"

namespace {

// A cell that setUpRoom writes over the floor it lays; the cases use kind 1 for walls and kinds 2
// and 3 for cells the search may not step onto.
struct CellAt {
    int col;
    int row;
    int kind;
};

class EnemySearchTest : public GameTest {
protected:
    // Room 4 all floor but the given cells; enemy 0 in it at (col, row), the others elsewhere.
    void setUpRoom(int enemyCol, int enemyRow, const std::vector<CellAt>& blocked = {})
    {
        // Every cell is reset first, because WallsEdgesAndClosedCells calls this once per case and
        // walls from an earlier case would otherwise stay.
        for (auto& column : roomCells[4])
            for (auto& cell : column) cell.kind = 0;
        for (const CellAt& cell : blocked) roomCells[4][cell.col][cell.row].kind = cell.kind;
        playerRoom = 4;
        enemies[0].room = 4;
        enemies[0].col = enemyCol;
        enemies[0].row = enemyRow;
        // Enemies 1 and 2 go to room 0, so with the player in room 4 only enemy 0 is searched
        // unless a test copies it into the room.
        enemies[1].room = enemies[2].room = 0;
    }
    void putPlayerAt(int col, int row)
    {
        playerCol = col;
        playerRow = row;
    }
};

// The direction the open room's table gives for a player dx columns right and dy rows below the
// enemy, or 0 when the player is out of reach.
int openRoomDirection(int dx, int dy)
{
    // A sum of |dx| and |dy| of four or more is past the three-step reach; the checks after it
    // give Left, then Down, then Right, then Up priority. For example dx 1, dy 1 meets the Down
    // check first, and dx 2, dy -1 fails Left and Down and gives Right since 2 + 1 = 3.
    if (std::abs(dx) + std::abs(dy) >= 4) return DirNone;
    // With no walls, a player on the enemy's own cell is reached by a step out and back, and Left
    // wins because it is checked first.
    if (dx == 0 && dy == 0) return DirLeft;
    if (dx <= -1 && -dx + std::abs(dy) <= 3) return DirLeft;
    if (dx >= 0 && dy >= 1 && dx + dy <= 3) return DirDown;
    if (dx >= 1 && dy <= 0 && dx - dy <= 3) return DirRight;
    if (dx == 0 && dy <= -1) return DirUp;
    return DirNone;
}

TEST_F(EnemySearchTest, InAnOpenRoomTheDirectionDependsOnlyOnWhereThePlayerStands)
{
    setUpRoom(4, 4);
    for (int col = 0; col < kRoomSize; ++col)
        for (int row = 0; row < kRoomSize; ++row) {
            SCOPED_TRACE(testing::Message() << "player at (" << col << ", " << row << ")");
            putPlayerAt(col, row);
            // A search that finds nothing leaves chaseDir as it was, so it is cleared before each
            // search to let the out-of-reach cells compare equal to DirNone.
            enemies[0].chaseDir = 0;
            seekPlayer();
            const int expected = openRoomDirection(col - 4, row - 4);
            EXPECT_EQ(enemies[0].chasing, expected != DirNone ? 1 : 0);
            EXPECT_EQ(enemies[0].chaseDir, expected);
        }
}

struct SearchCase {
    const char* name;
    int enemyCol, enemyRow;
    int playerCol, playerRow;
    std::vector<CellAt> blocked;
    int expected;  // chase direction, 0 when not chasing
};

TEST_F(EnemySearchTest, WallsEdgesAndClosedCells)
{
    // Traced cases: with a wall at (4,3) the player at (4,2) needs four steps, (3,4) (3,3) (3,2)
    // (4,2), so is out of reach; with a wall at (5,4) the player at (6,3) is reached in three by
    // going up first. In the corner (0,0) Left and Up lead off the room, so Down is given for a
    // player on the enemy's cell. A kind 2 cell under the enemy does not stop it leaving, only the
    // step back onto it.
    const SearchCase cases[] = {
        {"wall between, the way round takes four steps", 4, 4, 4, 2, {{4, 3, 1}}, DirNone},
        {"diagonal, both ways open", 4, 4, 5, 3, {}, DirRight},
        {"diagonal, the way up walled", 4, 4, 5, 3, {{4, 3, 1}}, DirRight},
        {"diagonal, the way right walled", 4, 4, 5, 3, {{5, 4, 1}}, DirUp},
        {"corner, the player on the enemy's cell", 0, 0, 0, 0, {}, DirDown},
        {"right edge, two below", 8, 4, 8, 6, {}, DirDown},
        {"next to the enemy on a wall", 4, 4, 5, 4, {{5, 4, 1}}, DirNone},
        {"next to the enemy on a blocking cell", 4, 4, 5, 4, {{5, 4, 2}}, DirNone},
        {"on the enemy's cell, all four neighbours walled", 4, 4, 4, 4,
         {{4, 3, 1}, {5, 4, 1}, {4, 5, 1}, {3, 4, 1}}, DirNone},
        {"on the enemy's cell, only the way down open", 4, 4, 4, 4, {{4, 3, 1}, {5, 4, 1}, {3, 4, 1}}, DirDown},
        {"on the enemy's blocking cell: the way back is cut", 4, 4, 4, 4, {{4, 4, 2}}, DirNone},
        {"the enemy on a blocking cell still finds a player two away", 4, 4, 4, 6, {{4, 4, 2}}, DirDown},
        {"the only short way lies over a blocking cell", 3, 4, 5, 4, {{4, 4, 3}, {4, 3, 1}, {4, 5, 1}},
         DirNone},
        {"the adjacent find wins over an earlier three-step find", 4, 4, 5, 4, {}, DirRight},
        {"three steps around a wall", 4, 4, 6, 3, {{5, 4, 1}}, DirUp},
        {"in the top-left corner, the player at the far end of the reach", 0, 0, 3, 0, {}, DirRight},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        setUpRoom(c.enemyCol, c.enemyRow, c.blocked);
        putPlayerAt(c.playerCol, c.playerRow);
        enemies[0].chaseDir = 0;
        seekPlayer();
        EXPECT_EQ(enemies[0].chasing, c.expected != DirNone ? 1 : 0);
        EXPECT_EQ(enemies[0].chaseDir, c.expected);
    }
}

TEST_F(EnemySearchTest, APlayerOutOfReachLeavesTheLastChaseDirection)
{
    setUpRoom(4, 4);
    putPlayerAt(6, 4);
    seekPlayer();
    ASSERT_EQ(enemies[0].chasing, 1);
    ASSERT_EQ(enemies[0].chaseDir, DirRight);

    // (8, 8) lies eight steps from (4, 4); chasing drops to 0 while chaseDir keeps the Right of
    // the earlier search.
    putPlayerAt(8, 8);
    seekPlayer();
    EXPECT_EQ(enemies[0].chasing, 0);
    EXPECT_EQ(enemies[0].chaseDir, DirRight);
}

TEST_F(EnemySearchTest, EnemiesInOtherRoomsStopChasingAndKeepTheirDirection)
{
    setUpRoom(4, 4);
    putPlayerAt(4, 5);
    for (Enemy& enemy : enemies) {
        enemy.chasing = 1;
        enemy.chaseDir = DirLeft;
    }
    // Enemy 1 is a copy of enemy 0, flags and cell included, so only its room differs.
    enemies[1] = enemies[0];
    enemies[1].room = 7;  // same column and row as enemy 0, another room
    enemies[0].active = 0;  // the search looks at the room only

    seekPlayer();
    EXPECT_EQ(enemies[0].chasing, 1);
    EXPECT_EQ(enemies[0].chaseDir, DirDown);
    // Enemy 1 sits in room 7 and enemy 2 in room 0 from setUpRoom; both lose chasing but keep the
    // Left set above.
    for (int other : {1, 2}) {
        EXPECT_EQ(enemies[other].chasing, 0);
        EXPECT_EQ(enemies[other].chaseDir, DirLeft);
    }
}

// With the player at (3, 4), enemy 0 at (4, 4) has it one step left, enemy 1 at (1, 4) two steps
// right, and enemy 2 at (7, 2) is 4 + 2 = 6 steps away, so only the first two chase.
TEST_F(EnemySearchTest, EveryEnemyInThePlayersRoomIsSearchedOnItsOwn)
{
    setUpRoom(4, 4);
    enemies[1] = enemies[0];
    enemies[1].col = 1;
    enemies[2] = enemies[0];
    enemies[2].col = 7;
    enemies[2].row = 2;
    putPlayerAt(3, 4);

    seekPlayer();
    EXPECT_EQ(enemies[0].chaseDir, DirLeft);
    EXPECT_EQ(enemies[1].chaseDir, DirRight);
    EXPECT_EQ(enemies[2].chasing, 0);
}

}  // namespace
