/*
 * Checks and repairs room layouts with one flood fill from the left doorway: meetsMapRules needs
 * every doorway to be floor, every floor cell reached and some inner floor; fillUnreachable walls
 * off any floor the fill misses; and mapFileText writes the cells as digits.
 */
#include "room_map.hpp"

#include <vector>

namespace {

constexpr int kDoorways[4][2] = {{0, 4}, {8, 4}, {4, 0}, {4, 8}};  // column, row

// Marks every floor cell reachable from (column, row) over floor cells.
std::array<std::array<bool, kRoomSize>, kRoomSize> reachable(const RoomMap& map, int column, int row)
{
    // The start cell is marked without testing that it is floor; any non-zero value counts as
    // wall.
    std::array<std::array<bool, kRoomSize>, kRoomSize> seen{};
    std::vector<std::pair<int, int>> todo{{column, row}};
    seen[row][column] = true;
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : steps) {
            const int nx = x + s[0], ny = y + s[1];
            if (nx < 0 || ny < 0 || nx >= kRoomSize || ny >= kRoomSize) continue;
            if (map[ny][nx] != 0 || seen[ny][nx]) continue;
            seen[ny][nx] = true;
            todo.push_back({nx, ny});
        }
    }
    return seen;
}

}  // namespace

RoomMap filledRoom(int kind)
{
    RoomMap map;
    for (auto& row : map) row.fill(kind);
    return map;
}

bool meetsMapRules(const RoomMap& map)
{
    for (const auto& door : kDoorways)
        if (map[door[1]][door[0]] != 0) return false;
    // One fill is enough: the doorways are already known to be floor, so if every floor cell is
    // reached, all of them are joined to each other.
    const auto seen = reachable(map, kDoorways[0][0], kDoorways[0][1]);
    bool innerFloor = false;
    for (int y = 0; y < kRoomSize; ++y)
        for (int x = 0; x < kRoomSize; ++x) {
            if (map[y][x] == 0 && !seen[y][x]) return false;
            // Inner means columns and rows 1 to 7.
            if (map[y][x] == 0 && x >= 1 && x <= 7 && y >= 1 && y <= 7) innerFloor = true;
        }
    return innerFloor;
}

void fillUnreachable(RoomMap& map)
{
    const auto seen = reachable(map, kDoorways[0][0], kDoorways[0][1]);
    for (int y = 0; y < kRoomSize; ++y)
        for (int x = 0; x < kRoomSize; ++x)
            if (map[y][x] == 0 && !seen[y][x]) map[y][x] = 1;
}

std::string mapFileText(const RoomMap& map)
{
    std::string text;
    for (const auto& row : map) {
        for (int x = 0; x < kRoomSize; ++x) {
            if (x > 0) text += ',';
            // Each cell becomes the digit '0' plus its value, so 0 and 1 give '0' and '1'.
            text += static_cast<char>('0' + row[x]);
        }
        text += "\r\n";
    }
    return text;
}
