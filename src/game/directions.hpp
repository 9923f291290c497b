// Directions: 1 up, 2 right, 3 down, 4 left, 0 none; y grows downwards.
#pragma once

enum Direction : int { DirNone = 0, DirUp = 1, DirRight = 2, DirDown = 3, DirLeft = 4 };

// Unit step of a direction in columns.
constexpr int stepX(int direction) { return direction == DirRight ? 1 : direction == DirLeft ? -1 : 0; }
// Unit step of a direction in rows.
constexpr int stepY(int direction) { return direction == DirDown ? 1 : direction == DirUp ? -1 : 0; }
// Clockwise turn: 1, 2, 3, 4, 1; none turns to up.
constexpr int turnClockwise(int direction) { return direction >= DirLeft || direction < DirUp ? DirUp : direction + 1; }
// Counter-clockwise turn: 1, 4, 3, 2, 1; none turns to down.
constexpr int turnCounterClockwise(int direction)
{
    if (direction == DirNone) return DirDown;
    return direction == DirUp ? DirLeft : direction - 1;
}
