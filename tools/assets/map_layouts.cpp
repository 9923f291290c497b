#include "map_layouts.hpp"

#include <algorithm>
#include <vector>

namespace {

constexpr int kDoorways[4][2] = {{0, 4}, {8, 4}, {4, 0}, {4, 8}};  // column, row

bool inside(int x, int y) { return x >= 0 && y >= 0 && x < kRoomSize && y < kRoomSize; }

void openDoorways(RoomMap& map)
{
    for (const auto& door : kDoorways) map[door[1]][door[0]] = 0;
}

// Carves a corridor from (x0, y0) to (x1, y1): first along one axis, then the other.
void carveCorridor(RoomMap& map, int x0, int y0, int x1, int y1, bool horizontalFirst)
{
    int x = x0, y = y0;
    map[y][x] = 0;
    while (x != x1 || y != y1) {
        const bool moveX = x != x1 && (horizontalFirst || y == y1);
        if (moveX) x += x1 > x ? 1 : -1;
        else y += y1 > y ? 1 : -1;
        map[y][x] = 0;
    }
}

// Depth-first maze over the cells whose coordinates are both even (0, 2, ..., 8) or both odd
// (1, 3, 5, 7); the cells between them are the maze's walls.
void carveMaze(RoomMap& map, Rng& rng, int first)
{
    std::vector<std::pair<int, int>> stack{{first + 2 * rng.below((kRoomSize + 1 - first) / 2), first}};
    map[stack.back().second][stack.back().first] = 0;
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        int options[4][2];
        int count = 0;
        const int steps[4][2] = {{2, 0}, {-2, 0}, {0, 2}, {0, -2}};
        for (const auto& s : steps) {
            const int nx = x + s[0], ny = y + s[1];
            if (nx >= first && ny >= first && nx <= kRoomSize - 1 - first && ny <= kRoomSize - 1 - first &&
                map[ny][nx] == 1)
                options[count][0] = nx, options[count][1] = ny, ++count;
        }
        if (count == 0) {
            stack.pop_back();
            continue;
        }
        const int pick = rng.below(count);
        const int nx = options[pick][0], ny = options[pick][1];
        map[(y + ny) / 2][(x + nx) / 2] = 0;
        map[ny][nx] = 0;
        stack.push_back({nx, ny});
    }
}

// Opens walls that stand between two corridor cells, making loops.
void openLoops(RoomMap& map, Rng& rng, int count)
{
    for (int tries = 0; count > 0 && tries < 200; ++tries) {
        const int x = rng.below(kRoomSize), y = rng.below(kRoomSize);
        if (map[y][x] != 1) continue;
        const bool across = x > 0 && x < 8 && map[y][x - 1] == 0 && map[y][x + 1] == 0;
        const bool down = y > 0 && y < 8 && map[y - 1][x] == 0 && map[y + 1][x] == 0;
        if (across != down) {
            map[y][x] = 0;
            --count;
        }
    }
}

// Sets a cell and its mirror images across the room's middle lines (as many as symmetry asks).
void setSymmetric(RoomMap& map, int x, int y, int kind, int symmetry)
{
    map[y][x] = kind;
    if (symmetry >= 1) map[y][8 - x] = kind;
    if (symmetry >= 2) {
        map[8 - y][x] = kind;
        map[8 - y][8 - x] = kind;
    }
    if (symmetry >= 3) {
        map[x][y] = kind;
        map[8 - x][y] = kind;
        map[x][8 - y] = kind;
        map[8 - x][8 - y] = kind;
    }
}

struct Chamber {
    int x, y, w, h;
    std::pair<int, int> centre() const { return {x + w / 2, y + h / 2}; }
    // Chambers that touch or overlap would merge into one; a wall stands between any two.
    bool touches(const Chamber& o) const { return x <= o.x + o.w && o.x <= x + w && y <= o.y + o.h && o.y <= y + h; }
};

// Up to wanted chambers of 2 to 4 cells a side inside the room's rim, apart from each other.
std::vector<Chamber> placeChambers(Rng& rng, int wanted)
{
    std::vector<Chamber> chambers;
    for (int tries = 0; static_cast<int>(chambers.size()) < wanted && tries < 60; ++tries) {
        const Chamber c{1 + rng.below(6), 1 + rng.below(6), 2 + rng.below(3), 2 + rng.below(3)};
        if (c.x + c.w > 8 || c.y + c.h > 8) continue;
        if (std::none_of(chambers.begin(), chambers.end(), [&](const Chamber& o) { return c.touches(o); }))
            chambers.push_back(c);
    }
    return chambers;
}

const Chamber& nearestChamber(const std::vector<Chamber>& chambers, int x, int y)
{
    const auto distance = [&](const Chamber& c) {
        const auto [cx, cy] = c.centre();
        return std::abs(cx - x) + std::abs(cy - y);
    };
    return *std::min_element(chambers.begin(), chambers.end(),
                             [&](const Chamber& a, const Chamber& b) { return distance(a) < distance(b); });
}

void scatterBoulders(RoomMap& map, Rng& rng)
{
    const int heaps = 3 + rng.below(6);
    for (int i = 0; i < heaps; ++i) {
        int x = rng.below(kRoomSize), y = rng.below(kRoomSize);
        const int size = 1 + rng.below(3);
        for (int s = 0; s < size; ++s) {
            if (inside(x, y)) map[y][x] = 1;
            x += rng.below(3) - 1;
            y += rng.below(3) - 1;
        }
    }
}

// Random rock smoothed three times: a cell becomes rock where most of its neighbours are.
void growCave(RoomMap& map, Rng& rng)
{
    for (auto& row : map)
        for (int& cell : row) cell = rng.below(100) < 42 ? 1 : 0;
    for (int round = 0; round < 3; ++round) {
        const RoomMap before = map;
        for (int y = 0; y < kRoomSize; ++y)
            for (int x = 0; x < kRoomSize; ++x) {
                int walls = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) walls += inside(x + dx, y + dy) ? before[y + dy][x + dx] : 1;
                map[y][x] = walls >= 5 ? 1 : 0;
            }
    }
    for (const auto& door : kDoorways) carveCorridor(map, door[0], door[1], 4, 4, door[1] == 4);
}

void placePillars(RoomMap& map, Rng& rng)
{
    const int pattern = rng.below(5);
    if (pattern == 0) {
        // A regular grid of pillars, every other cell or every third.
        const int pitch = 2 + rng.below(2);
        const int offset = 1 + rng.below(pitch);
        for (int y = offset; y < 8; y += pitch)
            for (int x = offset; x < 8; x += pitch) map[y][x] = 1;
    } else if (pattern == 1) {
        // Massive square pillars of 2x2 cells.
        for (int y : {1, 5})
            for (int x : {1, 5})
                if (rng.below(5) > 0) map[y][x] = map[y + 1][x] = map[y][x + 1] = map[y + 1][x + 1] = 1;
        if (rng.below(2) == 0) map[4][4] = 1;
    } else {
        // Pillars scattered by chance and mirrored into a symmetric hall.
        const int symmetry = 1 + rng.below(3);
        const int count = 2 + rng.below(4);
        for (int i = 0; i < count; ++i) {
            const int x = 1 + rng.below(7);  // drawn one after the other, the same with every compiler
            const int y = 1 + rng.below(7);
            setSymmetric(map, x, y, 1, symmetry);
        }
    }
}

}  // namespace

RoomMap loopedMaze(Rng& rng)
{
    RoomMap map = filledRoom(1);
    const int first = rng.below(2);
    carveMaze(map, rng, first);
    if (first == 1) {
        // The odd maze stands inside a ring of wall: tie each doorway to the corridor behind it.
        carveCorridor(map, 0, 4, 1, 4, true);
        carveCorridor(map, 8, 4, 7, 4, true);
        carveCorridor(map, 4, 0, 4, 1, false);
        carveCorridor(map, 4, 8, 4, 7, false);
    }
    openLoops(map, rng, 2 + rng.below(4));
    openDoorways(map);
    return map;
}

RoomMap pillaredHall(Rng& rng)
{
    RoomMap map = filledRoom(0);
    placePillars(map, rng);
    // Some halls are walled in, their corners or their whole rim, the doorways left open.
    const int rim = rng.below(3);
    for (int i = 0; i < kRoomSize; ++i)
        if (rim == 2 || (rim == 1 && (i < 2 || i > 6))) map[0][i] = map[8][i] = map[i][0] = map[i][8] = 1;
    openDoorways(map);
    return map;
}

RoomMap chambersAndCorridors(Rng& rng)
{
    RoomMap map = filledRoom(1);
    const std::vector<Chamber> chambers = placeChambers(rng, 2 + rng.below(3));
    if (chambers.empty()) return map;
    for (const Chamber& c : chambers)
        for (int y = c.y; y < c.y + c.h; ++y)
            for (int x = c.x; x < c.x + c.w; ++x) map[y][x] = 0;
    for (std::size_t i = 1; i < chambers.size(); ++i) {
        const auto [x0, y0] = chambers[i - 1].centre();
        const auto [x1, y1] = chambers[i].centre();
        carveCorridor(map, x0, y0, x1, y1, rng.below(2) == 0);
    }
    // Each doorway leads by a corridor to the nearest chamber.
    for (const auto& door : kDoorways) {
        const auto [cx, cy] = nearestChamber(chambers, door[0], door[1]).centre();
        carveCorridor(map, door[0], door[1], cx, cy, door[1] == 4);
    }
    if (rng.below(2) == 0) openLoops(map, rng, 1 + rng.below(2));
    return map;
}

RoomMap openGround(Rng& rng)
{
    RoomMap map = filledRoom(0);
    if (rng.below(2) == 0) scatterBoulders(map, rng);
    else growCave(map, rng);
    openDoorways(map);
    fillUnreachable(map);
    return map;
}
