/*
 * Fills each room's 9 x 9 cell kinds from a map file picked at random, and sets every cell's fixed
 * pixel position. fieldValue turns one CSV field into an integer: it skips leading white space,
 * reads an optional sign and then digits, and stops at the first other character.
 */
#include "rooms.hpp"

#include <cstdio>
#include <limits>

#include "csv_table.hpp"
#include "game_data.hpp"
#include "grid.hpp"
#include "kit.hpp"

namespace {

// randomUpTo(kMapCount - 1) yields a map number from 0 to 150.
constexpr int kMapCount = 151;  // map0.csv to map150.csv

// The field's value, or floor where the map file does not supply that cell.
std::int32_t kindFromTable(const CsvTable& table, int x, int y)
{
    // The table is indexed line first (y), then field (x), while roomCells is [x][y].
    auto row = static_cast<std::size_t>(y);
    auto column = static_cast<std::size_t>(x);
    // Short lines and missing lines leave the rest of the room as floor.
    if (row >= table.size() || column >= table[row].size()) return kFloorKind;
    return fieldValue(table[row][column]);
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

void initRoomCells()
{
    for (auto& row : doorMatrix)
        for (auto& entry : row) entry = 0;
    for (auto& room : roomCells)
        for (int x = 0; x < kRoomSize; ++x)
            for (int y = 0; y < kRoomSize; ++y) {
                room[x][y].pixelX = cellPixel(x);
                room[x][y].pixelY = cellPixel(y);
            }
    floorIndex = 0;
}

void loadRoomMap(int room)
{
    int map = randomUpTo(kMapCount - 1);
    char path[32];
    std::snprintf(path, sizeof path, "%s%d%s", "パズル\\map", map, ".csv");
    CsvTable table;
    readCsvTable(path, table);
    for (int x = 0; x < kRoomSize; ++x)
        for (int y = 0; y < kRoomSize; ++y) roomCells[room][x][y].kind = kindFromTable(table, x, y);
}

std::int32_t fieldValue(const std::string& field)
{
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    std::size_t i = 0;
    while (i < field.size() && isBlank(field[i])) ++i;
    bool negative = i < field.size() && field[i] == '-';
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) ++i;
    std::int64_t magnitude = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
        if (magnitude <= kMax + 1) magnitude = magnitude * 10 + (field[i] - '0');
    std::int64_t value = negative ? -magnitude : magnitude;
    // An empty field or a field with no digits ("abc") gives 0.
    return static_cast<std::int32_t>(value > kMax ? kMax : value < kMin ? kMin : value);
}
