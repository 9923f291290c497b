// The kit's random numbers: range, determinism by seed, uniformity, and the tests' script.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "headless.hpp"
#include "kit.hpp"
#include "kit_core.hpp"

namespace {

// Reseeds before drawing, so the values depend only on the seed, the bound and the count, and two
// calls with the same arguments can be compared whole.
std::vector<int> draws(std::uint64_t seed, int n, int count)
{
    kitcore::seedRandom(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(randomUpTo(n));
    return values;
}

class RandomTest : public ::testing::Test {
protected:
    // Clears any script after each test, so a script installed by one test cannot replace the
    // generator in the tests that follow.
    void TearDown() override { kitcore::setRandomScript({}); }
};

TEST_F(RandomTest, DrawsStayWithinZeroToNInclusive)
{
    kitcore::seedRandom(5);
    // The bounds run from the smallest that has two outcomes up to INT_MAX, where n + 1 no longer
    // fits an int.
    for (int n : {1, 2, 3, 8, 150, 1000003, INT_MAX - 1, INT_MAX}) {
        int lowest = INT_MAX, highest = -1;
        for (int i = 0; i < 20000; ++i) {
            int value = randomUpTo(n);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        EXPECT_GE(lowest, 0) << n;
        EXPECT_LE(highest, n) << n;
        // With n at most 150, 20000 draws reach both ends: at n = 150 each of the 151 values is
        // expected about 132 times. Larger bounds are only checked to reach past their middle.
        if (n <= 150) {
            EXPECT_EQ(lowest, 0) << n;
            EXPECT_EQ(highest, n) << n;
        } else {
            EXPECT_GT(highest, n / 2) << n;
        }
    }
}

TEST_F(RandomTest, ZeroAndNegativeBoundsGiveZero)
{
    for (int n : {0, -1, INT_MIN}) EXPECT_EQ(randomUpTo(n), 0) << n;
}

TEST_F(RandomTest, TheSameSeedGivesTheSameDraws)
{
    EXPECT_EQ(draws(1, 150, 500), draws(1, 150, 500));
    EXPECT_EQ(draws(0xDEADBEEF, 8, 500), draws(0xDEADBEEF, 8, 500));
    // Different seeds must give different sequences, not just a shifted or shared one.
    EXPECT_NE(draws(1, 150, 500), draws(2, 150, 500));
}

TEST_F(RandomTest, HeadlessSeedSeedsTheGenerator)
{
    headless::setSeed(77);
    int first = randomUpTo(1000000);
    headless::setSeed(77);
    EXPECT_EQ(randomUpTo(1000000), first);
}

// Chi-square with 8 degrees of freedom: above 40 happens by chance far less than once in a million.
TEST_F(RandomTest, DrawsAreRoughlyUniform)
{
    for (int n : {8, 2}) {
        std::vector<int> counts(static_cast<std::size_t>(n) + 1, 0);
        const int total = 90000;
        for (int value : draws(3, n, total)) ++counts[static_cast<std::size_t>(value)];
        // For n = 8 each of the 9 values is expected 90000 / 9 = 10000 times; for n = 2 each of
        // the 3 is expected 30000 times.
        double expected = static_cast<double>(total) / (n + 1), chiSquare = 0;
        for (int count : counts) chiSquare += (count - expected) * (count - expected) / expected;
        EXPECT_LT(chiSquare, 40.0) << n;
    }
}

// With n + 1 = 3 * 2^29, plain modulo of a 32-bit draw would make the lowest third of the
// values twice as likely as the rest.
TEST_F(RandomTest, LargeBoundsAreNotBiasedTowardsLowValues)
{
    const int n = 3 * (1 << 29) - 1;
    int low = 0;
    const int total = 60000;
    // (n + 1) / 3 = 2^29 = 536870912, so low counts draws in the lowest third, expected 20000 of
    // 60000.
    for (int value : draws(9, n, total)) low += value < (n + 1) / 3;
    EXPECT_NEAR(low, total / 3, 1000);
}

TEST_F(RandomTest, ScriptWinsUntilItIsCleared)
{
    std::vector<int> asked;
    // The script records every bound it is asked for and returns 4 for a bound of 8 and 0 for any
    // other.
    kitcore::setRandomScript([&](int n) { asked.push_back(n); return n == 8 ? 4 : 0; });
    EXPECT_EQ(randomUpTo(8), 4);
    EXPECT_EQ(randomUpTo(150), 0);
    EXPECT_EQ(asked, (std::vector<int>{8, 150}));
    kitcore::setRandomScript({});
    // Once cleared, seeded draws are repeatable again and the script is no longer called, so asked
    // keeps its two entries.
    EXPECT_EQ(draws(4, 150, 50), draws(4, 150, 50));
    EXPECT_EQ(asked.size(), 2u);
}

}  // namespace
