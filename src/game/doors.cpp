#include "doors.hpp"

#include "game_data.hpp"
#include "kit.hpp"

namespace {

void setDoor(int a, int b, std::int32_t open)
{
    doorMatrix[a][b] = open;
    doorMatrix[b][a] = open;
}

// Draws the 14 values of one attempt: across first, then up and down.
void drawDoors()
{
    for (int a = 0; a < 8; ++a) setDoor(a, a + 1, randomUpTo(1));
    // 2-3 and 5-6 span the end of one grid row and the start of the next: no doors there.
    setDoor(2, 3, 0);
    setDoor(5, 6, 0);
    for (int a = 0; a < 6; ++a) setDoor(a, a + 3, randomUpTo(1));
}

void countUnreachableRooms()
{
    unreachableCount = 0;
    for (int target = 1; target < kRoomCount; ++target) {
        for (auto& flag : pathVisited) flag = 0;
        pathVisited[0] = 1;
        pathLength = 0;
        searchDoorPath(0, target, 0);
        if (pathLength == 0) ++unreachableCount;
    }
}

}  // namespace

void makeDoors()
{
    do {
        drawDoors();
        countUnreachableRooms();
    } while (unreachableCount > 0);
}

void searchDoorPath(int from, int target, int depth)
{
    for (int i = 0; i < kRoomCount; ++i) {
        if (doorMatrix[from][i] != 1 || pathVisited[i] != 0) continue;
        pathVisited[i] = 1;
        if (i == target) {
            pathLength = depth + 1;
            return;
        }
        searchDoorPath(i, target, depth + 1);
        if (pathLength > 0) return;
        pathVisited[i] = 0;
    }
}
