// Room cells and the map files that fill them.
#pragma once

#include <cstdint>
#include <string>

// Start-up: clears the door matrix, sets every cell's pixel position, floorIndex = 0.
void initRoomCells();
// Gives one room the cell kinds of a map file picked at random out of 151.
void loadRoomMap(int room);
// The integer value of a map field: white space, sign, digits, clamped to 32 bits.
std::int32_t fieldValue(const std::string& field);
