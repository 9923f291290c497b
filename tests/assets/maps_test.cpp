// The generated map files read back through the game's text-table reader: 9 rows of 9 cells
// each, doorways open, every floor cell reachable, and a varied set.
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "csv_table.hpp"
#include "generated_data.hpp"

namespace {

using Cells = std::vector<std::vector<int>>;  // [row][column]

// This is the backslash form handed to the game's reader here, and the same string labels the
// failure messages.
std::string mapPath(int number) { return "パズル\\map" + std::to_string(number) + ".csv"; }

Cells readMap(int number)
{
    CsvTable table;
    readCsvTable(mapPath(number).c_str(), table);
    Cells cells;
    for (const auto& row : table) {
        std::vector<int> values;
        // Anything other than exactly "0" or "1" becomes -1. A stray space or another digit is
        // then caught by the rules test instead of being read as a number.
        for (const std::string& field : row) values.push_back(field == "0" ? 0 : field == "1" ? 1 : -1);
        cells.push_back(values);
    }
    return cells;
}

// Floor cells that cannot be reached from the left doorway.
int unreachableFloor(const Cells& cells)
{
    std::vector<std::vector<bool>> seen(9, std::vector<bool>(9, false));
    // The fill starts at the left doorway, column 0 and row 4. Cells are indexed [y][x], and the
    // grid is assumed to be 9x9, which the rules test asserts before calling this.
    std::vector<std::pair<int, int>> todo{{0, 4}};
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        // The bounds are checked before indexing. Walls and cells already seen end that branch of
        // the fill.
        if (x < 0 || y < 0 || x > 8 || y > 8 || seen[y][x] || cells[y][x] != 0) continue;
        seen[y][x] = true;
        // All four neighbours are pushed without filtering, and the check above discards any that
        // are out of range when they are popped.
        todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
    int unreachable = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) unreachable += cells[y][x] == 0 && !seen[y][x];
    return unreachable;
}

int wallCount(const Cells& cells)
{
    int walls = 0;
    for (const auto& row : cells)
        for (int cell : row) walls += cell == 1;
    return walls;
}

}  // namespace

using GeneratedMaps = GeneratedDataTest;

TEST_F(GeneratedMaps, EveryMapKeepsTheRules)
{
    for (int number = 0; number <= 150; ++number) {
        const Cells cells = readMap(number);
        // ASSERT ends the test at the first malformed map, so the doorway and reachability checks
        // never index a short row.
        ASSERT_EQ(cells.size(), 9u) << mapPath(number);
        for (const auto& row : cells) {
            ASSERT_EQ(row.size(), 9u) << mapPath(number);
            for (int cell : row) ASSERT_NE(cell, -1) << mapPath(number) << " holds a cell other than 0 or 1";
        }
        // The doorways are the middle cells of the four edges, given as x,y: left (0,4), right
        // (8,4), top (4,0) and bottom (4,8).
        for (auto [x, y] : {std::pair{0, 4}, std::pair{8, 4}, std::pair{4, 0}, std::pair{4, 8}})
            EXPECT_EQ(cells[y][x], 0) << mapPath(number) << ": the doorway at " << x << "," << y << " is walled";
        EXPECT_EQ(unreachableFloor(cells), 0) << mapPath(number);
        bool innerFloor = false;
        // Only the inner 7x7 area counts here. A map whose floor lies entirely on the border
        // fails.
        for (int y = 1; y <= 7; ++y)
            for (int x = 1; x <= 7; ++x) innerFloor |= cells[y][x] == 0;
        EXPECT_TRUE(innerFloor) << mapPath(number);
    }
}

TEST_F(GeneratedMaps, LinesEndWithCarriageReturnAndLineFeed)
{
    for (int number = 0; number <= 150; ++number) {
        // The file is read in binary so that each \r byte reaches the check unchanged.
        std::ifstream in("パズル/map" + std::to_string(number) + ".csv", std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        int lines = 0;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') {
                ++lines;
                // The i > 0 test keeps text[i - 1] in range when the file starts with a newline.
                EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << mapPath(number) << " line " << lines;
            }
        // There must be nine newlines, one for each row, and the last line must be terminated too.
        EXPECT_EQ(lines, 9) << mapPath(number);
        EXPECT_EQ(text.back(), '\n') << mapPath(number);
    }
}

TEST_F(GeneratedMaps, AreAllDifferentAndVaried)
{
    std::set<Cells> layouts;
    int open = 0, crowded = 0;
    for (int number = 0; number <= 150; ++number) {
        const Cells cells = readMap(number);
        layouts.insert(cells);
        // Of the 81 cells, a map with 16 or fewer walls counts as open and one with 36 or more
        // counts as crowded. A map with, say, 25 walls counts toward neither.
        open += wallCount(cells) <= 16;
        crowded += wallCount(cells) >= 36;
    }
    // The set collapses equal layouts, so a size of 151 means no two maps are the same.
    EXPECT_EQ(layouts.size(), 151u);
    // Open ground and halls on one side, mazes and corridors on the other, both well represented.
    EXPECT_GE(open, 20);
    EXPECT_GE(crowded, 20);
}
