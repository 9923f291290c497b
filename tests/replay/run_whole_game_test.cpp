// Whole runs of the game on the generated data: an autopilot walks a run through four floors to
// the clear screen and darkmaze-replay plays its keys back into the same run; random keys over
// many seeds never take an enemy out of its room or onto a cell it may not enter.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "directions.hpp"
#include "game_data.hpp"
#include "game_fixture.hpp"
#include "headless.hpp"
#include "kit.hpp"
#include "kit_core.hpp"
#include "main_loop.hpp"
#include "replay_process.hpp"
#include "trace_line.hpp"

namespace {

namespace fs = std::filesystem;

// Every line of a trace file; fails the test at a line it cannot read.
std::vector<TraceLine> readTrace(const fs::path& file)
{
    std::vector<TraceLine> lines;
    std::ifstream in(file);
    TraceLine line;
    std::string error;
    for (std::string text; std::getline(in, text);) {
        if (!readTraceLine(text, line, error)) {
            ADD_FAILURE() << "line " << lines.size() + 1 << " of the trace: " << error;
            break;
        }
        lines.push_back(line);
    }
    return lines;
}

// Runs the driver on the generated data in folder; its exit code, with what it said on a failure.
int replayOnGeneratedData(const std::vector<std::string>& args, const fs::path& folder)
{
    std::vector<std::string> all{"--data", kGeneratedData.string()};
    all.insert(all.end(), args.begin(), args.end());
    const ReplayOutcome outcome = runReplay(all, folder);
    if (outcome.exitCode != 0) ADD_FAILURE() << outcome.err;
    return outcome.exitCode;
}

class WholeGameTest : public ::testing::Test {
protected:
    const TempDir scratch_{"run"};
};

// ---- The autopilot -----------------------------------------------------------------------

struct Place {
    int room;
    int col;
    int row;
    bool operator==(const Place&) const = default;
};

int indexOf(const Place& place) { return (place.room * kRoomSize + place.col) * kRoomSize + place.row; }

// Where the arrow key of a direction takes the player from a place at rest: a step onto a floor
// cell of the room, or the pass through a door from the middle of a side.
std::optional<Place> moveFrom(const Place& from, int direction)
{
    const int col = from.col + stepX(direction);
    const int row = from.row + stepY(direction);
    if (col >= 0 && col < kRoomSize && row >= 0 && row < kRoomSize) {
        if (roomCells[from.room][col][row].kind != 0) return std::nullopt;
        return Place{from.room, col, row};
    }
    const int gridCol = from.room % 3 + stepX(direction);
    const int gridRow = from.room / 3 + stepY(direction);
    const bool onMiddle = stepX(direction) != 0 ? from.row == 4 : from.col == 4;
    if (gridCol < 0 || gridCol > 2 || gridRow < 0 || gridRow > 2 || !onMiddle) return std::nullopt;
    const int next = gridRow * 3 + gridCol;
    if (doorMatrix[from.room][next] != 1) return std::nullopt;
    const int arriveCol = stepX(direction) > 0 ? 0 : stepX(direction) < 0 ? 8 : 4;
    const int arriveRow = stepY(direction) > 0 ? 0 : stepY(direction) < 0 ? 8 : 4;
    return Place{next, arriveCol, arriveRow};
}

// The first direction of a shortest way from one place to another around the blocked places, or 0.
int firstMove(const Place& from, const Place& to, const std::vector<bool>& blocked)
{
    std::vector<int> firstStep(kRoomCount * kRoomSize * kRoomSize, -1);
    std::deque<Place> queue{from};
    firstStep[static_cast<std::size_t>(indexOf(from))] = 0;
    while (!queue.empty()) {
        const Place place = queue.front();
        queue.pop_front();
        if (place == to) return firstStep[static_cast<std::size_t>(indexOf(place))];
        for (int direction = DirUp; direction <= DirLeft; ++direction) {
            const std::optional<Place> next = moveFrom(place, direction);
            if (!next) continue;
            const auto at = static_cast<std::size_t>(indexOf(*next));
            if (firstStep[at] != -1 || blocked[at]) continue;
            firstStep[at] = place == from ? direction : firstStep[static_cast<std::size_t>(indexOf(place))];
            queue.push_back(*next);
        }
    }
    return 0;
}

// Places near the enemies: cells within margin steps of an enemy's cell or of the cell it steps to.
std::vector<bool> nearEnemies(int margin)
{
    std::vector<bool> blocked(kRoomCount * kRoomSize * kRoomSize, false);
    for (const Enemy& enemy : enemies)
        for (const Place& cell : {Place{enemy.room, enemy.col, enemy.row},
                                  Place{enemy.room, enemy.col + enemy.dx, enemy.row + enemy.dy}})
            for (int col = cell.col - margin; col <= cell.col + margin; ++col)
                for (int row = cell.row - margin; row <= cell.row + margin; ++row)
                    if (col >= 0 && col < kRoomSize && row >= 0 && row < kRoomSize &&
                        std::abs(col - cell.col) + std::abs(row - cell.row) <= margin)
                        blocked[static_cast<std::size_t>(indexOf({cell.room, col, row}))] = true;
    return blocked;
}

const char* keyName(int direction)
{
    const char* names[] = {"", "Up", "Right", "Down", "Left"};
    return names[direction];
}

// The key code of a key the autopilot holds.
int keyCode(const std::string& name)
{
    if (name == "Up") return kKeyUp;
    if (name == "Right") return kKeyRight;
    if (name == "Down") return kKeyDown;
    if (name == "Left") return kKeyLeft;
    return name == "Z" ? kKeyZ : kKeyEscape;
}

// Steps from a cell to the nearest enemy's cell, or the cell it steps to, in the same room; 99
// with no enemy there.
int enemyDistance(const Place& cell)
{
    int nearest = 99;
    for (const Enemy& enemy : enemies) {
        if (enemy.room != cell.room) continue;
        for (const Place& at : {Place{enemy.room, enemy.col, enemy.row},
                                Place{enemy.room, enemy.col + enemy.dx, enemy.row + enemy.dy}})
            nearest = std::min(nearest, std::abs(at.col - cell.col) + std::abs(at.row - cell.row));
    }
    return nearest;
}

// Decides the key held in each coming iteration from the game as the last iteration left it:
// Z on the title; in play, at rest, the first move of a way to the key, then to the warp, that
// keeps clear of the enemies. Without such a way it waits for the enemies to wander off; when
// one comes near, when waiting takes too long, or when walls shut the way, Esc sets up a new
// floor of the same run.
class Autopilot {
public:
    std::string key()
    {
        if (gameState == Title) return "Z";
        if (gameState != Playing || playerMoving != 0) return "";
        const Place player{playerRoom, playerCol, playerRow};
        const Place target = hasKey == 1 ? Place{warpSpot.room, warpSpot.col, warpSpot.row}
                                         : Place{keySpot.room, keySpot.col, keySpot.row};
        if (player == target) return "";
        for (int margin : {2, 1}) {
            const int direction = firstMove(player, target, nearEnemies(margin));
            if (direction == 0) continue;
            waited_ = 0;
            return keyName(direction);
        }
        if (enemyDistance(player) > 2 && ++waited_ < kPatience) return "";
        waited_ = 0;
        return "Esc";
    }

private:
    static constexpr int kPatience = 150;
    int waited_ = 0;
};

struct AutopilotRun {
    std::string keyScript;           // lines "ITERATION KEY" for darkmaze-replay
    std::vector<int> statesAfter;    // gameState after iterations 1, 2, ...
    std::vector<int> floorsAfter;    // floorIndex after iterations 1, 2, ...
};

// Plays a run in this process on the generated data until the clear screen has shown twice, a
// game over, or the iteration limit.
AutopilotRun playWithAutopilot(std::uint64_t seed, int iterationLimit)
{
    AutopilotRun run;
    int iteration = 0;
    int clearedFor = 0;
    std::string held;
    Autopilot autopilot;
    headless::setSeed(seed);
    kitcore::setRandomScript({});
    headless::setMessageHook([&] {
        if (iteration > 0) {
            run.statesAfter.push_back(gameState);
            run.floorsAfter.push_back(floorIndex);
        }
        ++iteration;
        if (gameState == Cleared) ++clearedFor;
        if (clearedFor > 2 || gameState == GameOver || iteration > iterationLimit) {
            headless::closeWindow();
            return;
        }
        const std::string key = autopilot.key();
        if (key != held) run.keyScript += std::to_string(iteration) + (key.empty() ? "" : " " + key) + "\n";
        held = key;
        headless::releaseAllKeys();
        if (!key.empty()) headless::setKeyDown(keyCode(key), true);
    });

    const fs::path before = fs::current_path();
    fs::current_path(kGeneratedData);
    clearGameData();
    gameMain();
    fs::current_path(before);
    headless::setMessageHook({});
    headless::releaseAllKeys();
    return run;
}

TEST_F(WholeGameTest, AnAutopilotRunThroughFourFloorsToTheClearScreenReplaysTheSame)
{
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const AutopilotRun run = playWithAutopilot(seed, 15000);
        ASSERT_FALSE(run.statesAfter.empty());
        ASSERT_EQ(run.statesAfter.back(), Cleared) << "the run ended in state " << run.statesAfter.back();
        ASSERT_EQ(run.floorsAfter.back(), 4);

        const fs::path keys = scratch_.path / "keys.txt";
        const fs::path trace = scratch_.path / "trace.txt";
        std::ofstream(keys) << run.keyScript;
        const std::size_t iterations = run.statesAfter.size();
        ASSERT_EQ(replayOnGeneratedData({"--seed", std::to_string(seed), "--iterations", std::to_string(iterations),
                                         "--keys", keys.string(), "--trace", trace.string()},
                                        scratch_.path),
                  0);

        std::ifstream lines(trace);
        TraceLine line;
        std::string text, error;
        std::size_t read = 0;
        std::vector<int> floorsSeen{0};
        bool happyEndStarted = false;
        for (; read < iterations && std::getline(lines, text); ++read) {
            ASSERT_TRUE(readTraceLine(text, line, error)) << "iteration " << read + 1 << ": " << error;
            ASSERT_EQ(line.gameState, run.statesAfter[read]) << "iteration " << read + 1;
            const int floor = static_cast<int>(line.floorIndex);
            ASSERT_EQ(floor, run.floorsAfter[read]) << "iteration " << read + 1;
            ASSERT_NE(line.gameState, GameOver);
            if (floor != floorsSeen.back()) floorsSeen.push_back(floor);
            for (const TracedSound& sound : line.sounds)
                happyEndStarted |= sound.op == "play" && sound.file == "Music\\happyend.ogg" && sound.mode == kPlayLoop;
        }
        ASSERT_EQ(read, iterations);
        ASSERT_FALSE(std::getline(lines, text)) << "more lines than iterations";
        EXPECT_EQ(floorsSeen, (std::vector<int>{0, 1, 2, 3, 4}));
        EXPECT_TRUE(happyEndStarted);
    }
}

// ---- Random keys ---------------------------------------------------------------------------

// Keys for a whole session: Z leaves the title; then arrow keys, two at once or Space, each held
// for up to 30 iterations, and now and then Esc, Z or G for one iteration.
std::string randomKeyScript(unsigned seed, int iterations)
{
    const char* choices[] = {"",   "Up", "Down", "Left", "Right", "Left Up", "Right Down",
                             "Up", "Down", "Left", "Right", "Space", "Esc", "Z", "G"};
    std::mt19937 pick(seed);
    std::string script = "3 Z\n";
    for (int iteration = 6; iteration <= iterations;) {
        const std::size_t choice = pick() % std::size(choices);
        script += std::to_string(iteration) + " " + choices[choice] + "\n";
        iteration += choice >= 12 ? 1 : 1 + static_cast<int>(pick() % 30);
    }
    return script;
}

bool insideRoom(long col, long row) { return col >= 0 && col < kRoomSize && row >= 0 && row < kRoomSize; }

// The kind of a cell in the floor's room kinds, which are indexed room, then row y, then column x.
long kindAt(const RoomKinds& kinds, long room, long col, long row) { return kinds[room][row][col]; }

// Checks one enemy in one iteration against the floor's cell kinds and where it was placed.
void checkEnemy(const TracedEnemy& enemy, const TracedEnemy& before, bool newFloor, const RoomKinds& kinds,
                Place& placed)
{
    const Place cell{static_cast<int>(enemy.cell.room), static_cast<int>(enemy.cell.col), static_cast<int>(enemy.cell.row)};
    ASSERT_TRUE(insideRoom(cell.col, cell.row));
    if (newFloor) placed = cell;
    if (!newFloor) {
        ASSERT_EQ(enemy.cell.room, before.cell.room) << "left its room";
    }
    ASSERT_TRUE(kindAt(kinds, cell.room, cell.col, cell.row) == 0 || cell == placed)
        << "on a cell of kind " << kindAt(kinds, cell.room, cell.col, cell.row);
    if (enemy.moving == 1) {
        const long toCol = cell.col + enemy.dx;
        const long toRow = cell.row + enemy.dy;
        ASSERT_TRUE(insideRoom(toCol, toRow));
        ASSERT_EQ(kindAt(kinds, cell.room, toCol, toRow), 0) << "stepping onto a cell it may not enter";
    }
}

TEST_F(WholeGameTest, RandomKeysNeverTakeAnEnemyOutOfItsRoomOrOntoACellItMayNotEnter)
{
    constexpr int kIterations = 1200;
    const fs::path keys = scratch_.path / "keys.txt";
    const fs::path trace = scratch_.path / "trace.txt";
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::ofstream(keys) << randomKeyScript(seed, kIterations);
        const std::vector<std::string> run{"--seed", std::to_string(seed), "--iterations",
                                           std::to_string(kIterations), "--keys", keys.string(), "--trace",
                                           trace.string()};
        ASSERT_EQ(replayOnGeneratedData(run, scratch_.path), 0);
        const std::vector<TraceLine> lines = readTrace(trace);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(kIterations));

        // The iterations that set up a floor, whose handler is the state the one before left.
        std::vector<bool> newFloor(lines.size(), false);
        std::string setUps;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            newFloor[i] = lines[i - 1].gameState == FloorSetup;
            if (newFloor[i]) setUps += (setUps.empty() ? "" : ",") + std::to_string(i + 1);
        }
        ASSERT_FALSE(setUps.empty());
        std::vector<std::string> again = run;
        again.insert(again.end(), {"--state-at", setUps});
        ASSERT_EQ(replayOnGeneratedData(again, scratch_.path), 0);
        const std::vector<TraceLine> withKinds = readTrace(trace);
        ASSERT_EQ(withKinds.size(), lines.size());

        std::optional<RoomKinds> kinds;
        std::array<Place, kEnemyCount> placed{};
        for (std::size_t i = 1; i < lines.size(); ++i) {
            if (newFloor[i]) {
                ASSERT_TRUE(withKinds[i].hasState) << "no room kinds in iteration " << i + 1;
                kinds = withKinds[i].roomKinds;
            }
            if (!kinds) continue;
            for (std::size_t e = 0; e < kEnemyCount; ++e) {
                SCOPED_TRACE(testing::Message() << "iteration " << i + 1 << ", enemy " << e);
                checkEnemy(lines[i].enemies[e], lines[i - 1].enemies[e], newFloor[i], *kinds, placed[e]);
                if (HasFatalFailure()) return;
            }
        }
    }
}

}  // namespace
