// The fields of one line of darkmaze-replay's trace that the tests look at, read straight from
// the text: the trace's fields come in a fixed order, and a soak run reads millions of lines.
#pragma once

#include <array>
#include <string>
#include <vector>

struct TracedCell {
    long room = 0;
    long col = 0;
    long row = 0;
};

struct TracedEnemy {
    TracedCell cell;
    long dx = 0;
    long dy = 0;
    long moving = 0;
    long active = 0;
};

// A sound played or stopped in the iteration.
struct TracedSound {
    std::string op;    // "play" or "stop"
    std::string file;  // as the game named it ("Music\\title.ogg")
    long mode = -1;    // a play's mode; -1 for a stop
    bool operator==(const TracedSound&) const = default;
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
    long playerOffsetX = 0;
    long playerOffsetY = 0;
    std::array<TracedEnemy, 3> enemies;
    std::vector<TracedSound> sounds;
    bool hasState = false;  // doorMatrix and roomKinds below were in the line
    DoorMatrix doorMatrix{};
    RoomKinds roomKinds{};
    std::string doorText, kindText;  // their text, so that an unchanged dump is not read again
};

// Fills line from text; false (with what is missing in error) when a field is not there. Reuse
// one TraceLine for the lines of one run: the state dump is read only when its text changed.
bool readTraceLine(const std::string& text, TraceLine& line, std::string& error);
