/*
 * Chooses random cells for the player, key, warp, battery, enemies and memos on a freshly loaded
 * floor. Each placement builds a PlaceRule. The rule gives a square of columns and rows and the
 * rooms it may not use. drawCell first checks that the whole floor holds at least one acceptable
 * cell, then draws random cells until one passes. Rooms chosen earlier become taken rooms of later
 * rules, so placeEverything must run after the room maps are loaded and in its fixed order.
 */
#include "placement.hpp"

#include "enemies.hpp"
#include "game_data.hpp"
#include "grid.hpp"
#include "kit.hpp"
#include "player.hpp"

namespace {

// Four entries are enough for the memos' rule, which keeps out the player's, key's, warp's and
// battery's rooms.
constexpr int kMaxTakenRooms = 4;

// What one placement accepts: columns and rows from first to first + span, a cell that is not
// a wall, in none of the taken rooms (-1 marks an unused entry).
struct PlaceRule {
    int first;
    int span;
    int taken[kMaxTakenRooms];
    const char* noCellMessage;
};

struct Cell {
    int room;
    int col;
    int row;
};

// Rooms run 0 to 8, so a -1 entry never matches.
bool isTaken(const PlaceRule& rule, int room)
{
    for (int taken : rule.taken)
        if (taken == room) return true;
    return false;
}

bool isAcceptable(const PlaceRule& rule, const Cell& cell)
{
    // Only the wall kind is refused; any other kind is accepted.
    return roomCells[cell.room][cell.col][cell.row].kind != kWallKind && !isTaken(rule, cell.room);
}

// Whether the floor holds a cell the rule accepts; drawing for one when none exists would never end.
bool hasAcceptableCell(const PlaceRule& rule)
{
    for (int room = 0; room < kRoomCount; ++room)
        for (int col = rule.first; col <= rule.first + rule.span; ++col)
            for (int row = rule.first; row <= rule.first + rule.span; ++row)
                if (isAcceptable(rule, {room, col, row})) return true;
    return false;
}

// Draws room, column and row, three draws an attempt, until the rule accepts the cell.
Cell drawCell(const PlaceRule& rule)
{
    // Without this scan, a floor with no acceptable cell would make the loop below draw forever.
    if (!hasAcceptableCell(rule)) stopWithError(rule.noCellMessage);
    for (;;) {
        Cell cell{};
        // Each value lies in the same inclusive range that hasAcceptableCell scans, first to first
        // + span.
        cell.room = randomUpTo(kRoomCount - 1);
        cell.col = rule.first + randomUpTo(rule.span);
        cell.row = rule.first + randomUpTo(rule.span);
        if (isAcceptable(rule, cell)) return cell;
    }
}

// Columns and rows 0 to 8, with no room taken.
PlaceRule anyCellRule(const char* message) { return {0, kLastCell, {-1, -1, -1, -1}, message}; }

}  // namespace

void placePlayer()
{
    const Cell cell = drawCell(anyCellRule(
        "no free cell for the player on this floor: the map files leave no cell that is not a wall"));
    playerRoom = cell.room;
    playerCol = cell.col;
    playerRow = cell.row;
    // Clears any step and pixel offset left from the last floor, so the player starts at rest on
    // the new cell.
    endPlayerStep();
}

void placeKey()
{
    PlaceRule rule = anyCellRule("no free cell for the key on this floor: the map files leave no cell that is "
                                 "not a wall outside the player's room");
    rule.taken[0] = playerRoom;
    const Cell cell = drawCell(rule);
    keySpot = {cell.room, cell.col, cell.row, 1};
}

void placeWarp()
{
    // first 1 and span kRoomSize - 3 (6) give columns and rows 1 to 7, so the warp never lies on a
    // room's edge cells.
    const PlaceRule rule{1, kRoomSize - 3, {playerRoom, keySpot.room, -1, -1},
                         "no free cell for the warp on this floor: the map files leave no cell that is not a "
                         "wall in columns and rows 1 to 7 outside the player's and the key's rooms"};
    const Cell cell = drawCell(rule);
    warpSpot = {cell.room, cell.col, cell.row};
}

void placeBattery()
{
    PlaceRule rule = anyCellRule("no free cell for the battery on this floor: the map files leave no cell that "
                                 "is not a wall outside the player's, the key's and the warp's rooms");
    rule.taken[0] = playerRoom;
    rule.taken[1] = keySpot.room;
    rule.taken[2] = warpSpot.room;
    const Cell cell = drawCell(rule);
    batterySpot = {cell.room, cell.col, cell.row, 1};
}

void placeEnemies()
{
    PlaceRule rule = anyCellRule("no free cell for an enemy on this floor: the map files leave no cell that is "
                                 "not a wall outside the player's room");
    rule.taken[0] = playerRoom;
    // Only the player's room is kept out, so enemies may share a room or a cell with each other or
    // with an item.
    for (Enemy& enemy : enemies) {
        const Cell cell = drawCell(rule);
        enemy.room = cell.room;
        enemy.col = cell.col;
        enemy.row = cell.row;
        enemy.active = 1;
        putEnemyAtRest(enemy);
    }
}

void placeMemos()
{
    // Each memo is drawn under the same rule, so two memos may land on the same cell.
    const PlaceRule rule{0, kLastCell, {playerRoom, keySpot.room, warpSpot.room, batterySpot.room},
                         "no free cell for a memo on this floor: the map files leave no cell that is not a wall "
                         "outside the player's, the key's, the warp's and the battery's rooms"};
    for (ItemSpot& memo : memoSpots) {
        const Cell cell = drawCell(rule);
        memo = {cell.room, cell.col, cell.row, 1};
    }
}

void placeEverything()
{
    // The key's rule reads playerRoom, the warp's reads keySpot.room, and later rules read
    // warpSpot and batterySpot, so reordering breaks the exclusions.
    placePlayer();
    placeKey();
    placeWarp();
    placeBattery();
    placeEnemies();
    placeMemos();
}
