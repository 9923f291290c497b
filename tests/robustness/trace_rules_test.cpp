// The soak's rules must catch what they are there for: each broken line below is turned away,
// each sound one passes. A play frame follows a line in play with the player in room 4.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "trace_rules.hpp"

namespace {

// A frame in play that the cases below change: gameState 1, timeCount 10, the player in the middle
// of room 4, every cell floor but the wall at row 4, column 5, and a door joining rooms 3 and 4.
TraceLine linePlaying()
{
    TraceLine line;
    line.iteration = 10;
    line.gameState = 1;
    line.timeCount = 10;
    line.lightLevel = 1;
    line.batteryCount = 2;
    line.player = {4, 4, 4};
    // Enemy i sits in room i at column 1, row 1, so no enemy shares the player's room 4.
    for (long i = 0; i < 3; ++i) line.enemies[static_cast<std::size_t>(i)] = {{i, 1, 1}, 1};
    line.hasState = true;
    line.roomKinds[4][4][5] = 1;  // a wall right of the player
    // Both directions are set because the doorway rule reads doorMatrix[from][to], here [4][3] for
    // the left doorway.
    line.doorMatrix[4][3] = line.doorMatrix[3][4] = 1;
    return line;
}

struct NextLine {
    const char* what;
    std::function<void(TraceLine& before, TraceLine& after)> change;
    bool broken;
};

const NextLine kNextLines[] = {
    {"standing still", [](TraceLine&, TraceLine&) {}, false},
    {"a step up onto floor", [](TraceLine&, TraceLine& after) { after.player.row = 3; }, false},
    {"through the left doorway", [](TraceLine& before, TraceLine& after) {
         // Column 0, row 4 of room 4 to column 8, row 4 of room 3 is the left edge's middle, and 4
         // % 3 is 1, so the step is no wrap from the grid's left column.
         before.player = {4, 0, 4};
         after.player = {3, 8, 4};
     }, false},
    {"an enemy steps onto floor", [](TraceLine&, TraceLine& after) { after.enemies[1].cell.col = 2; }, false},
    {"a step onto the wall", [](TraceLine&, TraceLine& after) { after.player.col = 5; }, true},
    {"two cells at once", [](TraceLine&, TraceLine& after) { after.player.row = 6; }, true},
    {"through the right side without a door", [](TraceLine& before, TraceLine& after) {
         // doorMatrix[4][5] is 0, so this fails before the doorway's geometry is looked at.
         before.player = {4, 8, 4};
         after.player = {5, 0, 4};
     }, true},
    {"out of the room", [](TraceLine&, TraceLine& after) { after.player.col = 9; }, true},
    {"an enemy changes rooms", [](TraceLine&, TraceLine& after) { after.enemies[0].cell.room = 1; }, true},
    {"an enemy onto a wall", [](TraceLine&, TraceLine& after) {
         // Enemy 0 moves one cell in room 0, from column 1 to 2 on row 1; the wall is set in after
         // because the rules read the room kinds of the newer line.
         after.enemies[0].cell = {0, 2, 1};
         after.roomKinds[0][1][2] = 1;
     }, true},
    {"game state 9", [](TraceLine&, TraceLine& after) { after.gameState = 9; }, true},
    {"two keys", [](TraceLine&, TraceLine& after) { after.hasKey = 2; }, true},
    {"no light in play", [](TraceLine&, TraceLine& after) { after.lightLevel = 0; }, true},
    {"a play frame not counted", [](TraceLine&, TraceLine& after) { after.timeCount = 10; }, true},
};

TEST(TraceRules, TurnAwayBrokenLinesAndPassSoundOnes)
{
    for (const NextLine& next : kNextLines) {
        SCOPED_TRACE(next.what);
        TraceLine before = linePlaying();
        TraceLine after = linePlaying();
        after.iteration = 11;
        // One more than before's timeCount, so a sound play frame counts exactly one frame; the
        // case that is not counted puts it back to 10.
        after.timeCount = 11;
        next.change(before, after);
        // A fresh TraceRules for each case, so before is its first line and the handler for after
        // is before's gameState 1, play.
        TraceRules rules;
        ASSERT_EQ(rules.check(before), "");
        EXPECT_EQ(!rules.check(after).empty(), next.broken);
    }
}

}  // namespace
