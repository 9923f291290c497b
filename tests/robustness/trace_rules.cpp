#include "trace_rules.hpp"

#include <cstdlib>

namespace {

constexpr long kFloorSetup = 0;
constexpr long kPlaying = 1;
constexpr long kNewGame = 7;

bool inRange(long value, long low, long high) { return value >= low && value <= high; }

bool insideRoom(const TracedCell& cell) { return inRange(cell.room, 0, 8) && inRange(cell.col, 0, 8) && inRange(cell.row, 0, 8); }

long kindOf(const TraceLine& line, const TracedCell& cell) { return line.roomKinds[cell.room][cell.row][cell.col]; }

bool sameCell(const TracedCell& a, const TracedCell& b) { return a.room == b.room && a.col == b.col && a.row == b.row; }

bool isUnitStep(const TracedCell& from, const TracedCell& to) { return std::labs(to.col - from.col) + std::labs(to.row - from.row) == 1; }

// Through a doorway: into a joined grid neighbour, at the middle of the edge it came through.
bool isDoorwayPass(const TraceLine& line, const TracedCell& from, const TracedCell& to)
{
    if (line.doorMatrix[from.room][to.room] != 1) return false;
    if (to.room == from.room - 1) return from.col == 0 && from.row == 4 && to.col == 8 && to.row == 4 && from.room % 3 != 0;
    if (to.room == from.room + 1) return from.col == 8 && from.row == 4 && to.col == 0 && to.row == 4 && from.room % 3 != 2;
    if (to.room == from.room - 3) return from.row == 0 && from.col == 4 && to.row == 8 && to.col == 4;
    if (to.room == from.room + 3) return from.row == 8 && from.col == 4 && to.row == 0 && to.col == 4;
    return false;
}

std::string checkCounters(const TraceLine& line, long handler)
{
    if (!inRange(line.gameState, 0, 8)) return "gameState out of 0..8";
    if (!inRange(line.hasKey, 0, 1)) return "hasKey not 0 or 1";
    if (handler == kPlaying && !inRange(line.lightLevel, 1, 2)) return "lightLevel not 1 or 2 in play";
    if (!inRange(line.floorIndex, 0, 4)) return "floorIndex out of 0..4";
    // G or Esc after the time is up lets play go on past 20000: the counter has no upper bound.
    if (line.timeCount < 0) return "a negative timeCount";
    if (line.batteryCount < 0 || line.memoCount < 0) return "a negative battery or memo count";
    if (!insideRoom(line.player)) return "the player's cell is outside its room";
    for (const TracedEnemy& enemy : line.enemies)
        if (!insideRoom(enemy.cell)) return "an enemy's cell is outside its room";
    return {};
}

// In a play frame the player stays, steps onto a floor cell of its room, or passes a doorway.
std::string checkPlayerMove(const TraceLine& line, const TraceLine& before)
{
    if (sameCell(line.player, before.player)) return {};
    if (line.player.room != before.player.room)
        return isDoorwayPass(line, before.player, line.player) ? "" : "the player changed rooms without a doorway";
    if (!isUnitStep(before.player, line.player)) return "the player moved more than one cell";
    return kindOf(line, line.player) == 0 ? "" : "the player stepped onto a cell that is not floor";
}

// Enemies never leave their rooms; in a play frame each stays or steps onto a floor cell.
std::string checkEnemies(const TraceLine& line, const TraceLine& before, long handler)
{
    for (std::size_t i = 0; i < line.enemies.size(); ++i) {
        const TracedCell& now = line.enemies[i].cell;
        const TracedCell& then = before.enemies[i].cell;
        if (handler == kFloorSetup) {
            if (now.room == line.player.room) return "an enemy was placed in the player's room";
            continue;
        }
        if (now.room != then.room) return "an enemy left its room";
        if (handler != kPlaying || sameCell(now, then)) continue;
        if (!isUnitStep(then, now)) return "an enemy moved more than one cell";
        if (kindOf(line, now) != 0) return "an enemy stepped onto a cell that is not floor";
    }
    return {};
}

}  // namespace

std::string TraceRules::check(const TraceLine& line)
{
    // The handler that ran in an iteration is the state the iteration before it left.
    long handler = started_ ? previous_.gameState : kNewGame;
    std::string broken = checkCounters(line, handler);
    if (broken.empty() && !line.hasState) broken = "the line has no door matrix and room kinds";
    if (broken.empty() && started_) {
        if (handler == kPlaying) broken = checkPlayerMove(line, previous_);
        if (broken.empty() && handler == kPlaying && line.timeCount != previous_.timeCount + 1)
            broken = "a play frame did not count exactly one frame";
        if (broken.empty()) broken = checkEnemies(line, previous_, handler);
    }
    previous_ = line;
    started_ = true;
    return broken;
}
