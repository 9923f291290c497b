// The real game's pace: each wait sleeps to its deadline, n/60 s after the start for the n-th
// presentation (half a frame sooner with vsync, where the display sets the pace), never ends
// before it, takes no processor time while it waits, and after a stall counts again from the
// stall's end rather than rushing to catch up. Every check is a lower bound on the time waited
// or an upper bound on the processor time, so a busy machine cannot fail them.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "sdl_pace.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC, the pace's own clock

constexpr std::chrono::nanoseconds kPeriod{1000000000 / 60};

std::chrono::nanoseconds threadCpuTime()
{
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

struct DeadlineCase {
    const char* name;
    bool vsync;
    std::chrono::nanoseconds earlyBy;  // how much before deadline n the n-th wait may end
};

void PrintTo(const DeadlineCase& pace, std::ostream* out) { *out << pace.name; }

class PaceDeadlineTest : public ::testing::TestWithParam<DeadlineCase> {};

TEST_P(PaceDeadlineTest, EachWaitEndsNoSoonerThanItsDeadline)
{
    const DeadlineCase& pace = GetParam();
    Clock::time_point before = Clock::now();
    sdl_pace::start(pace.vsync);
    for (int presentation = 1; presentation <= 8; ++presentation) {
        sdl_pace::waitForDeadline();
        std::chrono::nanoseconds waited = Clock::now() - before;
        ASSERT_GE(waited, presentation * kPeriod - pace.earlyBy) << "presentation " << presentation;
    }
}

const DeadlineCase kDeadlineCases[] = {
    {"ByTheClock", false, 1ns},  // deadlines round down to the nanosecond
    {"WithVsync", true, kPeriod / 2 + 1ns},
};

std::string deadlineCaseName(const ::testing::TestParamInfo<DeadlineCase>& tested) { return tested.param.name; }

INSTANTIATE_TEST_SUITE_P(Pace, PaceDeadlineTest, ::testing::ValuesIn(kDeadlineCases), deadlineCaseName);

// A wait that spins on the clock for its last 1.5 ms or more takes a tenth of a core at 60 frames
// a second. One that sleeps takes only its wake-up, which a virtual machine may bill at a few
// hundred microseconds: hence the bound of 1 ms a wait.
TEST(PaceTest, WaitingSleepsInsteadOfSpinning)
{
    constexpr int kWaits = 30;
    sdl_pace::start(false);
    std::chrono::nanoseconds cpuBefore = threadCpuTime();
    for (int presentation = 0; presentation < kWaits; ++presentation) sdl_pace::waitForDeadline();
    EXPECT_LT(threadCpuTime() - cpuBefore, kWaits * 1ms) << kWaits << " waits of a frame each";
}

TEST(PaceTest, AfterAStallItCountsAgainFromNowRatherThanRushing)
{
    sdl_pace::start(false);
    std::this_thread::sleep_for(10 * kPeriod);  // far more than four frames late
    Clock::time_point stallEnd = Clock::now();
    sdl_pace::waitForDeadline();  // the late presentation
    sdl_pace::waitForDeadline();  // the next one keeps a whole frame from the stall's end
    EXPECT_GE(Clock::now() - stallEnd, kPeriod);
}

}  // namespace
