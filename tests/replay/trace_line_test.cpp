// The trace reader the tests share, on the lines of a real run of darkmaze-replay: every field it
// gives is the one the line holds, and the sounds' file names come with their escapes undone.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "replay_process.hpp"
#include "trace_line.hpp"

// How a failing check shows a sound.
static void PrintTo(const TracedSound& sound, std::ostream* out)
{
    *out << sound.op << " " << sound.file << " " << sound.mode;
}

namespace {

// The numbers a pattern's groups catch in the text, in order; empty when it does not match.
std::vector<long> caught(const std::string& text, const std::regex& pattern)
{
    // regex_search looks for the pattern anywhere in the text rather than requiring a whole-text
    // match; group 0 is the whole match and is skipped, so each capture group gives one number, in
    // order.
    std::smatch match;
    if (!std::regex_search(text, match, pattern)) return {};
    std::vector<long> numbers;
    for (std::size_t i = 1; i < match.size(); ++i) numbers.push_back(std::stol(match[i].str()));
    return numbers;
}

class TraceLineTest : public ::testing::Test {
protected:
    // The trace of a short walk down with seed 2: the title music, a floor set up (its state
    // dumped), the player and the enemies stepping.
    static std::vector<std::string> walkTrace()
    {
        // The keys file lives only as long as this folder, which is long enough because runReplay
        // returns after the run has finished.
        const TempDir folder("trace-line");
        std::ofstream(folder.path / "keys.txt") << "3 Z\n4\n6 Down\n";
        // With "--trace -" the trace goes to standard output, one line per iteration, so 40
        // iterations give the 40 lines checked below; "--state-at 4" asks for the state of
        // iteration 4 only.
        const ReplayOutcome run =
            runReplay({"--data", kGeneratedData.string(), "--seed", "2", "--iterations", "40", "--keys",
                       (folder.path / "keys.txt").string(), "--trace", "-", "--state-at", "4"});
        // EXPECT rather than ASSERT, since ASSERT cannot return from a function that returns a
        // value; the lines are still handed back.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return linesOf(run.out);
    }
};

TEST_F(TraceLineTest, EveryFieldIsTheOneTheLineHolds)
{
    const std::vector<std::string> lines = walkTrace();
    ASSERT_EQ(lines.size(), 40u);
    // Anchored at the line's start, with the keys in a fixed order: if the trace reorders them,
    // caught returns an empty vector and the comparison fails.
    const std::regex counters(R"(^\{"iteration":(\d+),"gameState":(\d+),"floorIndex":(\d+),"timeCount":(\d+),)"
                              R"("lightLevel":(\d+),"batteryCount":(\d+),"memoCount":(\d+),"hasKey":(\d+),)");
    // [^}]* skips the player's fields between row and offsetX without leaving the player object.
    const std::regex player(R"("player":\{"room":(-?\d+),"col":(-?\d+),"row":(-?\d+),[^}]*)"
                            R"("offsetX":(-?\d+),"offsetY":(-?\d+)\})");
    // heading is matched but not captured, so the seven groups line up with the seven fields
    // compared below.
    const std::regex enemy(R"(\{"room":(-?\d+),"col":(-?\d+),"row":(-?\d+),"dx":(-?\d+),"dy":(-?\d+),)"
                           R"("heading":-?\d+,"moving":(\d+),[^}]*"active":(\d+)\})");
    TraceLine line;
    std::string error;
    long stepping = 0;
    for (const std::string& text : lines) {
        SCOPED_TRACE(text.substr(0, 40));
        ASSERT_TRUE(readTraceLine(text, line, error)) << error;
        EXPECT_EQ(caught(text, counters), (std::vector<long>{line.iteration, line.gameState, line.floorIndex,
                                                             line.timeCount, line.lightLevel, line.batteryCount,
                                                             line.memoCount, line.hasKey}));
        EXPECT_EQ(caught(text, player), (std::vector<long>{line.player.room, line.player.col, line.player.row,
                                                           line.playerOffsetX, line.playerOffsetY}));
        // Matching starts at the enemies key, so no object earlier in the line is taken for an
        // enemy.
        const std::string enemies = text.substr(text.find("\"enemies\":"));
        auto next = std::sregex_iterator(enemies.begin(), enemies.end(), enemy);
        // Enemies pair with matches in order; matches left over after the last parsed enemy are
        // not checked.
        for (const TracedEnemy& traced : line.enemies) {
            ASSERT_NE(next, std::sregex_iterator());
            std::vector<long> numbers;
            for (std::size_t i = 1; i < next->size(); ++i) numbers.push_back(std::stol((*next)[i].str()));
            EXPECT_EQ(numbers, (std::vector<long>{traced.cell.room, traced.cell.col, traced.cell.row, traced.dx,
                                                  traced.dy, traced.moving, traced.active}));
            ++next;
        }
        // hasState must be set on iteration 4 and on no other line, matching --state-at 4.
        EXPECT_EQ(line.hasState, line.iteration == 4);
        // The bool adds 0 or 1. It relies on at least one enemy being present, and counts lines
        // where the player is mid-step and the first enemy is moving.
        stepping += line.playerOffsetY != 0 && line.enemies[0].moving == 1;
    }
    // Makes sure the offset and moving fields were nonzero at least once, so their checks above
    // compared real values and not just zeros.
    EXPECT_GT(stepping, 0) << "the walk never had the player and an enemy mid-step";
}

TEST_F(TraceLineTest, SoundsComeInOrderWithTheirModes)
{
    const std::vector<std::string> lines = walkTrace();
    ASSERT_GE(lines.size(), 5u);
    TraceLine line;
    std::string error;
    // Index i is iteration i + 1: the title music plays on iteration 2, and on iteration 4 it
    // stops before the dungeon music plays. A stop leaves mode at its default.
    const std::vector<std::vector<TracedSound>> expected = {
        {},
        {{.op = "play", .file = "Music\\title.ogg", .mode = 1}},
        {},
        {{.op = "stop", .file = "Music\\title.ogg"}, {.op = "play", .file = "Music\\dungeonnormal.ogg", .mode = 3}},
        {},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(readTraceLine(lines[i], line, error)) << error;
        // The vectors are compared with TracedSound's equality; on failure, PrintTo above shows
        // each sound.
        EXPECT_EQ(line.sounds, expected[i]) << "iteration " << i + 1;
    }
}

// Quotes, backslashes, control characters and brackets in a file name.
TEST_F(TraceLineTest, EscapesInSoundNamesAreUndone)
{
    const std::vector<std::string> lines = walkTrace();
    ASSERT_FALSE(lines.empty());
    std::string text = lines[0];
    // Iteration 1 plays no sound (see the test above), so its sounds array is empty and can be
    // swapped out.
    const std::size_t sounds = text.find("\"sounds\":[]");
    ASSERT_NE(sounds, std::string::npos);
    text.replace(sounds, 11, R"("sounds":[{"op":"play","file":"a\"b\\c\u0001]}","mode":2},{"op":"stop","file":""}])");
    TraceLine line;
    std::string error;
    ASSERT_TRUE(readTraceLine(text, line, error)) << error;
    // The second sound has an empty file name and no mode.
    EXPECT_EQ(line.sounds, (std::vector<TracedSound>{{.op = "play", .file = "a\"b\\c\x01]}", .mode = 2},
                                                     {.op = "stop", .file = ""}}));
}

}  // namespace
