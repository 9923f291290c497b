// The fields of one line of darkmaze-replay's trace that the robustness tests look at, read
// straight from the text: the trace's fields come in a fixed order, and a soak run reads
// millions of lines.
#pragma once

#include <array>
#include <string>

struct TracedCell {
    long room = 0;
    long col = 0;
    long row = 0;
};

struct TracedEnemy {
    TracedCell cell;
    long active = 0;
};

using RoomKinds = std::array<std::array<std::array<long, 9>, 9>, 9>;  // [room][y][x]
using DoorMatrix = std::array<std::array<long, 9>, 9>;

struct TraceLine {
    long iteration = 0;
    long gameState = 0;
    long floorIndex = 0;
    long timeCount = 0;
    long lightLevel = 0;
    long batteryCount = 0;
    long memoCount = 0;
    long hasKey = 0;
    TracedCell player;
    std::array<TracedEnemy, 3> enemies;
    bool hasState = false;  // doorMatrix and roomKinds below were in the line
    DoorMatrix doorMatrix{};
    RoomKinds roomKinds{};
    std::string doorText, kindText;  // their text, so that an unchanged dump is not read again
};

// Fills line from text; false (with what is missing in error) when a field is not there. Reuse
// one TraceLine for the lines of one run: the state dump is read only when its text changed.
bool readTraceLine(const std::string& text, TraceLine& line, std::string& error);
