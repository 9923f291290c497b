#include "spoiled_run.hpp"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>

#include <fstream>
#include <thread>

#include "trace_line.hpp"

namespace fs = std::filesystem;

namespace {

// With seed 2 the player starts in a room next to an enemy's: walking down and then right meets
// it, and its contact ends the run in iteration 103. Z then leaves the game-over screen for the
// credits, Space starts a new game, and the title comes again. Esc is never pressed, so the
// floor is the one set up on the title's Z. Should a change to the rules move the enemies,
// BadAssetScript.ReachesGameOverOnTheGeneratedData fails: look for another seed whose trace
// reaches gameState 5 after a short walk, and put it here.
constexpr const char* kSeed = "2";
constexpr const char* kIterations = "170";
constexpr const char* kKeys =
    "1\n"
    "3 Z\n"
    "4\n"
    "6 Down\n"
    "84 Right\n"
    "110\n"
    "140 Z\n"
    "142\n"
    "150 Space\n"
    "152\n";

constexpr long kPlaying = 1;
constexpr long kTitle = 3;
constexpr long kGameOver = 5;
constexpr long kCredits = 8;

}  // namespace

SpoiledRun startRun(const fs::path& folder, const std::string& label, const std::string& keys, int iterations)
{
    std::ofstream(folder / "keys.txt") << keys;
    std::vector<std::string> args{"--data", folder.string(), "--seed", kSeed, "--iterations", std::to_string(iterations),
                                  "--keys", (folder / "keys.txt").string(), "--trace", (folder / "trace.jsonl").string()};
    // Started from a thread of its own that gives up, for what it starts, root's power to read
    // and search whatever the file modes say: the capability bounding set belongs to a thread.
    pid_t pid = -1;
    std::thread starter([&] {
        prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
        prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
        pid = startReplay(args, folder / "errors.txt", false).pid;
    });
    starter.join();
    if (pid <= 0) ADD_FAILURE() << label << ": darkmaze-replay did not start";
    return {folder, label, pid};
}

SpoiledRun startScriptedRun(const fs::path& folder, const std::string& label)
{
    return startRun(folder, label, kKeys, std::stoi(kIterations));
}

RunOutcome finishRun(const SpoiledRun& run)
{
    RunOutcome outcome;
    if (run.pid > 0) outcome.exitCode = waitForExit(run.pid, std::chrono::seconds(300));
    outcome.errors = readText(run.folder / "errors.txt");
    outcome.log = readText(run.folder / "Log.txt");
    std::ifstream trace(run.folder / "trace.jsonl");
    TraceLine line;
    std::string text, error;
    while (std::getline(trace, text))
        if (readTraceLine(text, line, error)) {
            outcome.states.insert(line.gameState);
            outcome.lastState = line.gameState;
        }
    fs::remove_all(run.folder);
    return outcome;
}

void expectCleanRun(const RunOutcome& outcome, bool reachesGameOver)
{
    ASSERT_TRUE(outcome.exitCode.has_value()) << "the run did not end in time";
    EXPECT_EQ(*outcome.exitCode, 0) << outcome.errors;
    EXPECT_FALSE(hasSanitizerReport(outcome.errors)) << outcome.errors;
    EXPECT_TRUE(outcome.states.count(kTitle) && outcome.states.count(kPlaying)) << "the title and play were not both reached";
    if (!reachesGameOver) return;
    EXPECT_TRUE(outcome.states.count(kGameOver) && outcome.states.count(kCredits)) << "game over and the credits were not reached";
    EXPECT_EQ(outcome.lastState, kTitle) << "the run did not come back to the title";
}
