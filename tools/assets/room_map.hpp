// One room's layout for a map file: 9 rows of 9 cells, 0 floor and 1 wall, and the rules every
// map of the game keeps.
#pragma once

#include <array>
#include <string>

constexpr int kRoomSize = 9;
using RoomMap = std::array<std::array<int, kRoomSize>, kRoomSize>;  // [row][column]

// A room of one kind of cell throughout.
RoomMap filledRoom(int kind);
// The four middle cells of the sides (the doorways) are floor, every floor cell can be reached
// from every other, and the inner 7x7 cells hold at least one floor cell.
bool meetsMapRules(const RoomMap& map);
// Turns every floor cell that cannot be reached from the doorways into wall.
void fillUnreachable(RoomMap& map);
// The map file's text: 9 lines of 9 comma-separated cells, each line ended by CR LF.
std::string mapFileText(const RoomMap& map);
