// A long soak of the real darkmaze-replay: seeded random key scripts, every iteration's trace
// line checked against the rules that must always hold, and the same seed run a second time
// beside it giving the same trace byte for byte (over the first tenth of the run). The
// iterations are split over several seeds, each its own test, so that ctest runs them side by
// side. DARKMAZE_SOAK_ITERATIONS sets the iterations of all seeds together (default 1,000,000).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "data_folder.hpp"
#include "replay_process.hpp"
#include "soak_keys.hpp"
#include "trace_line.hpp"
#include "trace_rules.hpp"

namespace fs = std::filesystem;

namespace {

constexpr long kDefaultIterations = 1000000;
constexpr int kSeeds = 20;
constexpr long kRepeatShare = 10;  // the second run covers 1/kRepeatShare of the iterations

long iterationsPerSeed()
{
    const char* set = std::getenv("DARKMAZE_SOAK_ITERATIONS");
    long total = set != nullptr ? std::atol(set) : kDefaultIterations;
    return std::max(total / kSeeds, 1L);
}

std::vector<std::string> replayArgs(const fs::path& folder, int seed, long iterations, long stateIterations)
{
    return {"--data", folder.string(), "--seed", std::to_string(seed), "--iterations", std::to_string(iterations),
            "--keys", (folder / "keys.txt").string(), "--trace", "-", "--state-at", "1-" + std::to_string(stateIterations)};
}

class SoakTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        folder_ = makeDataFolder("soak");
        ASSERT_FALSE(folder_.empty());
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_P(SoakTest, EveryIterationKeepsTheRulesAndTheSameSeedRepeatsTheTrace)
{
    const int seed = GetParam();
    const long iterations = iterationsPerSeed();
    const long repeated = std::max(iterations / kRepeatShare, 1L);
    std::ofstream(folder_ / "keys.txt") << randomKeyScript(static_cast<std::uint32_t>(seed), iterations);
    ReplayProcess first = startReplay(replayArgs(folder_, seed, iterations, iterations), folder_ / "first.txt", true);
    ReplayProcess second = startReplay(replayArgs(folder_, seed, repeated, iterations), folder_ / "second.txt", true);
    ASSERT_GT(first.pid, 0);
    ASSERT_GT(second.pid, 0);

    PipeLines firstLines(first.traceFd), secondLines(second.traceFd);
    TraceLine line;
    TraceRules rules;
    std::string text, repeatText, error, broken;
    long read = 0, playing = 0;
    while (broken.empty() && firstLines.next(text)) {
        ++read;
        playing += line.gameState == 1;  // the state this iteration ran, left by the one before
        if (!readTraceLine(text, line, error)) broken = "unreadable trace line: " + error;
        else if (line.iteration != read) broken = "iteration " + std::to_string(line.iteration) + " out of order";
        else broken = rules.check(line);
        if (broken.empty() && read <= repeated && (!secondLines.next(repeatText) || repeatText != text))
            broken = "the same seed gave another trace";
        if (!broken.empty()) broken = "iteration " + std::to_string(read) + ": " + broken + "\n" + text.substr(0, 600);
    }
    while (firstLines.next(text)) {}  // lets a run stopped short by a broken rule end
    while (secondLines.next(text)) {}

    std::optional<int> firstEnd = waitForExit(first.pid, std::chrono::seconds(60));
    std::optional<int> secondEnd = waitForExit(second.pid, std::chrono::seconds(60));
    std::string firstErrors = readText(folder_ / "first.txt");
    EXPECT_TRUE(broken.empty()) << broken;
    EXPECT_EQ(read, iterations) << "the trace ended early";
    EXPECT_GT(playing, read / 4) << "the keys kept the game out of play";
    EXPECT_EQ(firstEnd, std::optional<int>(0)) << firstErrors;
    EXPECT_EQ(secondEnd, std::optional<int>(0)) << readText(folder_ / "second.txt");
    EXPECT_FALSE(hasSanitizerReport(firstErrors)) << firstErrors;
    EXPECT_FALSE(hasSanitizerReport(readText(folder_ / "second.txt")));
}

INSTANTIATE_TEST_SUITE_P(Seeds, SoakTest, ::testing::Range(1, kSeeds + 1),
                         [](const auto& tested) { return "Seed" + std::to_string(tested.param); });

}  // namespace
