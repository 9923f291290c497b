// The floor's grid: rooms of 9 x 9 cells, 3 x 3 rooms to a floor, and where a cell lies on screen.
#pragma once

#include "directions.hpp"
#include "game_data.hpp"

inline constexpr int kCellPixels = 48;          // a cell's picture is 48 x 48
inline constexpr int kRoomOrigin = 24;          // pixel position of cell (0, 0)
inline constexpr int kLastCell = kRoomSize - 1;
inline constexpr int kMiddleCell = 4;           // the middle cell of a side, where its door lies
inline constexpr int kRoomsAcross = 3;          // rooms are numbered row by row, 0 to 8
inline constexpr int kFloorKind = 0;            // the only kind anyone may walk on
inline constexpr int kWallKind = 1;

static_assert(kRoomCount == kRoomsAcross * kRoomsAcross);
static_assert(kMiddleCell * 2 == kLastCell);

// The pixel position of a column or row's top-left corner.
constexpr int cellPixel(int index) { return kRoomOrigin + kCellPixels * index; }

constexpr bool isInsideRoom(int col, int row) { return col >= 0 && col <= kLastCell && row >= 0 && row <= kLastCell; }

// A cell one may walk into: inside the room (tested before the kind is read) and floor.
inline bool isFloorCell(int room, int col, int row)
{
    return isInsideRoom(col, row) && roomCells[room][col][row].kind == kFloorKind;
}

inline bool playerStandsOn(int room, int col, int row)
{
    return playerRoom == room && playerCol == col && playerRow == row;
}

// The room beside room on that side, or -1 where the floor's grid ends.
constexpr int neighbourRoom(int room, int direction)
{
    const int across = room % kRoomsAcross;
    const int down = room / kRoomsAcross;
    switch (direction) {
    case DirLeft: return across != 0 ? room - 1 : -1;
    case DirRight: return across != kRoomsAcross - 1 ? room + 1 : -1;
    case DirUp: return down != 0 ? room - kRoomsAcross : -1;
    case DirDown: return down != kRoomsAcross - 1 ? room + kRoomsAcross : -1;
    default: return -1;
    }
}
