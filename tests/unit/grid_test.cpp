// The floor's grid: which room lies beside which.
#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "directions.hpp"
#include "grid.hpp"

namespace {

constexpr int opposite(int direction) { return turnClockwise(turnClockwise(direction)); }

// Rooms are numbered row by row: 0 1 2 / 3 4 5 / 6 7 8. Walking to a side and back comes home,
// rooms joined are exactly the twelve pairs side by side, and nothing is found past the edges.
TEST(Grid, NeighbourRoomsAreTheRoomsSideBySide)
{
    const std::set<std::pair<int, int>> sideBySide = {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {6, 7}, {7, 8},
                                                      {0, 3}, {1, 4}, {2, 5}, {3, 6}, {4, 7}, {5, 8}};
    std::set<std::pair<int, int>> joined;
    for (int room = 0; room < kRoomCount; ++room) {
        for (int direction = DirUp; direction <= DirLeft; ++direction) {
            SCOPED_TRACE("room " + std::to_string(room) + ", direction " + std::to_string(direction));
            const int next = neighbourRoom(room, direction);
            if (next < 0) continue;
            ASSERT_LT(next, kRoomCount);
            EXPECT_EQ(neighbourRoom(next, opposite(direction)), room);
            EXPECT_EQ(next - room, stepX(direction) + kRoomsAcross * stepY(direction));
            joined.insert({std::min(room, next), std::max(room, next)});
        }
        EXPECT_EQ(neighbourRoom(room, DirNone), -1);
    }
    EXPECT_EQ(joined, sideBySide);
}

}  // namespace
