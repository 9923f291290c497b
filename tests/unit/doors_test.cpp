// Doors: the search over door paths, the drawing of a door set and its place in the floor set-up.
#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "case_names.hpp"
#include "doors.hpp"
#include "game_data.hpp"
#include "game_fixture.hpp"
#include "headless.hpp"
#include "kit_core.hpp"
#include "rooms.hpp"
#include "states.hpp"

namespace {

using Door = std::pair<int, int>;

// The 12 pairs of rooms next to each other in a 3×3 grid numbered row by row, smaller room first:
// 6 across and 6 up and down.
const std::set<Door> neighbourPairs = {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {6, 7}, {7, 8},
                                       {0, 3}, {1, 4}, {2, 5}, {3, 6}, {4, 7}, {5, 8}};

// Sets both [a][b] and [b][a], keeping the matrix symmetric as the search expects.
void openDoors(const std::vector<Door>& doors)
{
    for (auto [a, b] : doors) doorMatrix[a][b] = doorMatrix[b][a] = 1;
}

// Only the upper triangle (b ≥ a) is read, so each open door shows once as (smaller, larger); any
// nonzero value counts.
std::set<Door> doorsOf()
{
    std::set<Door> doors;
    for (int a = 0; a < kRoomCount; ++a)
        for (int b = a; b < kRoomCount; ++b)
            if (doorMatrix[a][b] != 0) doors.insert({a, b});
    return doors;
}

// Rooms reached from room 0 through doors, found breadth first.
std::set<int> reachedFromRoom0()
{
    std::set<int> reached = {0};
    std::vector<int> frontier = {0};
    while (!frontier.empty()) {
        int room = frontier.back();
        frontier.pop_back();
        for (int next = 0; next < kRoomCount; ++next)
            if (doorMatrix[room][next] == 1 && reached.insert(next).second) frontier.push_back(next);
    }
    return reached;
}

// One searchDoorPath case over the doors given, always starting from room 0.
struct SearchCase {
    const char* name = "";
    std::vector<Door> doors{};  // open before the search
    int target = 0;             // searched for from room 0
    int pathLength = 0;         // left by the search: 0 when the target was not reached
    std::set<int> visited{};    // the rooms marked on the way
};

void PrintTo(const SearchCase& search, std::ostream* out) { *out << search.name; }

// The search tries rooms in ascending order and keeps the first path that arrives. In
// AscendingRoomsFirst it goes 0→1→4→3 (length 3) although 0-3 is a door. In DeadEndsAreLeft the
// branch 0→1→2 fails, and only 0, 3 and 6 stay marked, so a failed branch's marks are undone. In
// Unreachable only room 0 stays marked.
const SearchCase searchCases[] = {
    {.name = "NextDoor", .doors = {{0, 1}}, .target = 1, .pathLength = 1, .visited = {0, 1}},
    {.name = "AscendingRoomsFirst",
     .doors = {{0, 1}, {1, 4}, {3, 4}, {0, 3}},
     .target = 3,
     .pathLength = 3,
     .visited = {0, 1, 4, 3}},
    {.name = "FirstPathNotShortest",
     .doors = {{0, 1}, {1, 2}, {2, 5}, {4, 5}, {0, 3}, {3, 4}},
     .target = 4,
     .pathLength = 4,
     .visited = {0, 1, 2, 5, 4}},
    {.name = "DeadEndsAreLeft",
     .doors = {{0, 1}, {1, 2}, {0, 3}, {3, 6}},
     .target = 6,
     .pathLength = 2,
     .visited = {0, 3, 6}},
    {.name = "Unreachable", .doors = {{0, 1}, {1, 2}, {3, 4}}, .target = 4, .pathLength = 0, .visited = {0}},
};

class SearchDoorPathTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchDoorPathTest, FollowsTheFirstSimplePath)
{
    // Starts from cleared game data so that no doors or marks of an earlier case remain.
    clearGameData();
    openDoors(GetParam().doors);
    // Room 0 is marked here, before the call; the expected visited sets all include it.
    pathVisited[0] = 1;
    searchDoorPath(0, GetParam().target, 0);
    EXPECT_EQ(pathLength, GetParam().pathLength);
    std::set<int> visited;
    for (int room = 0; room < kRoomCount; ++room)
        if (pathVisited[room] != 0) visited.insert(room);
    EXPECT_EQ(visited, GetParam().visited);
}

INSTANTIATE_TEST_SUITE_P(Doors, SearchDoorPathTest, ::testing::ValuesIn(searchCases), caseName);

// The draws of makeDoors, in order: 8 across (a, a+1), then 6 up and down (a, a+3), per attempt.
struct AttemptsCase {
    // name labels the case; draws holds every attempt's 14 values back to back.
    const char* name = "";
    std::vector<int> draws{};
    std::set<Door> doors{};  // the doors of the set kept
};

void PrintTo(const AttemptsCase& attempts, std::ostream* out) { *out << attempts.name; }

// Per attempt, indexes 0–7 are the pairs (a, a+1) for a = 0..7 and indexes 8–13 the pairs (a, a+3)
// for a = 0..5. Indexes 2 and 5 are the pairs 2-3 and 5-6, which join no neighbours.
const std::vector<int> allOpen(14, 1);
const std::vector<int> allShut(14, 0);
// Only indexes 2 and 5 are 1, so nothing is opened and the attempt is redrawn.
const std::vector<int> onlyDiscardedOpen = {0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
// Three rows joined by 0-3 and 3-6; the values drawn for 2-3 and 5-6 are 1 but thrown away.
const std::vector<int> combOfRows = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0};
const std::set<Door> combDoors = {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {6, 7}, {7, 8}, {0, 3}, {3, 6}};
// Everything open but the two doors into room 8.
const std::vector<int> room8Shut = {1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0};

// Concatenates the attempts' draws in the order they will be asked for.
std::vector<int> join(std::initializer_list<std::vector<int>> attempts)
{
    std::vector<int> draws;
    for (const auto& attempt : attempts) draws.insert(draws.end(), attempt.begin(), attempt.end());
    return draws;
}

// Each rejected first attempt must be followed by exactly one more attempt whose doors are kept.
const AttemptsCase attemptsCases[] = {
    {.name = "ConnectedFirstTime", .draws = combOfRows, .doors = combDoors},
    {.name = "AllShutThenAllOpen", .draws = join({allShut, allOpen}), .doors = neighbourPairs},
    {.name = "OnlyDiscardedOpenIsRejected", .draws = join({onlyDiscardedOpen, allOpen}), .doors = neighbourPairs},
    {.name = "OneRoomCutOffIsRejectedAndRedrawn", .draws = join({room8Shut, combOfRows}), .doors = combDoors},
};

class MakeDoorsScriptedTest : public GameTest, public ::testing::WithParamInterface<AttemptsCase> {};

TEST_P(MakeDoorsScriptedTest, RedrawsUntilEveryRoomIsReached)
{
    const auto& draws = GetParam().draws;
    std::size_t next = 0;
    // Every draw must be a coin with limit 1. More draws than scripted throw, and the check of
    // next afterwards catches fewer, so the number of attempts is exact.
    kitcore::setRandomScript([&](int limit) {
        EXPECT_EQ(limit, 1);
        if (next >= draws.size()) throw std::runtime_error("more draws than the attempts hold");
        return draws[next++];
    });
    initRoomCells();
    makeDoors();
    EXPECT_EQ(next, draws.size());
    EXPECT_EQ(doorsOf(), GetParam().doors);
    EXPECT_EQ(unreachableCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Doors, MakeDoorsScriptedTest, ::testing::ValuesIn(attemptsCases), caseName);

class DoorsTest : public GameTest {};

// For 300 seeds, checks symmetry, values of only 0 or 1, doors only between neighbours, and all
// nine rooms reached.
TEST_F(DoorsTest, RandomDoorsAreSymmetricNeighboursAndReachEveryRoom)
{
    initRoomCells();
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        headless::setSeed(seed);
        makeDoors();
        for (int a = 0; a < kRoomCount; ++a)
            for (int b = 0; b < kRoomCount; ++b) {
                ASSERT_EQ(doorMatrix[a][b], doorMatrix[b][a]) << "seed " << seed;
                ASSERT_TRUE(doorMatrix[a][b] == 0 || doorMatrix[a][b] == 1) << "seed " << seed;
            }
        auto doors = doorsOf();
        ASSERT_TRUE(std::includes(neighbourPairs.begin(), neighbourPairs.end(), doors.begin(), doors.end()))
            << "seed " << seed;
        // Eight doors is the fewest that can join nine rooms, so fewer would fail the reach check
        // anyway.
        ASSERT_GE(doors.size(), 8u) << "seed " << seed;
        ASSERT_EQ(reachedFromRoom0().size(), 9u) << "seed " << seed;
        ASSERT_EQ(unreachableCount, 0);
    }
}

// The floor set-up draws the nine map numbers first, then the doors, then the placements.
TEST_F(DoorsTest, FloorSetupDrawsMapsThenDoors)
{
    std::vector<int> limits;
    unsigned state = 12345;
    // Door draws (limit 1) all answer 1 so the first attempt is kept; other draws come from a
    // linear congruential sequence, so placements get varied numbers.
    kitcore::setRandomScript([&](int limit) {
        limits.push_back(limit);
        if (limit == 1) return 1;  // every door open: the first attempt is kept
        state = state * 1103515245u + 12345u;
        // (state >> 16) % (limit + 1) lies in 0..limit, the range a draw up to limit can take.
        return static_cast<int>((state >> 16) % static_cast<unsigned>(limit + 1));
    });
    initRoomCells();
    handleFloorSetup();
    ASSERT_GE(limits.size(), 23u);
    // The first 9 draws ask up to 150 and the next 14 ask for coins: maps first, then one door
    // attempt.
    EXPECT_EQ(std::vector<int>(limits.begin(), limits.begin() + 9), std::vector<int>(9, 150));
    EXPECT_EQ(std::vector<int>(limits.begin() + 9, limits.begin() + 23), std::vector<int>(14, 1));
    EXPECT_EQ(doorsOf(), neighbourPairs);
}

}  // namespace
