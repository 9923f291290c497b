// A deadline clock on CLOCK_MONOTONIC: deadline n is start + n/60 s, so the pace never drifts.
// Waiting is one sleep to the absolute deadline (clock_nanosleep with TIMER_ABSTIME wakes well
// within a millisecond of it on Linux), so the thread takes no processor time while it waits.
// With vsync (only at a whole multiple of 60 Hz) a presentation waits for the next vertical blank,
// at most one refresh: the clock then sleeps only to half a frame before each deadline, so every
// presentation lands on the first blank after its sleep, 1/60 s after the one before.
#include "sdl_pace.hpp"

#include <sys/prctl.h>

#include <cerrno>
#include <ctime>

#include "kit.hpp"

namespace sdl_pace {

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
constexpr std::int64_t kPeriod = kNanosecondsPerSecond / kPresentationRate;
constexpr std::int64_t kFramesBehindBeforeResync = 4;
constexpr unsigned long kTimerSlackNanoseconds = 1000;

bool vsync = false;
std::int64_t startedAt = 0;
std::int64_t base = 0;       // where the current count of deadlines began
std::int64_t presented = 0;  // presentations since base

std::int64_t deadlineOf(std::int64_t count)
{
    return base + count * kNanosecondsPerSecond / kPresentationRate;
}

void sleepUntil(std::int64_t target)
{
    timespec at{static_cast<time_t>(target / kNanosecondsPerSecond), static_cast<long>(target % kNanosecondsPerSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

std::int64_t now()
{
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<std::int64_t>(time.tv_sec) * kNanosecondsPerSecond + time.tv_nsec;
}

}  // namespace

void start(bool withVsync)
{
    // The kernel may wake a sleeper up to 50 us after its time to gather wake-ups; the pace wants
    // its deadline, and only this thread's sleeps are concerned.
    prctl(PR_SET_TIMERSLACK, kTimerSlackNanoseconds, 0, 0, 0);
    vsync = withVsync;
    startedAt = now();
    base = startedAt;
    presented = 0;
}

void waitForDeadline()
{
    std::int64_t deadline = deadlineOf(++presented);
    std::int64_t current = now();
    if (current > deadline + kFramesBehindBeforeResync * kPeriod) {
        // Far behind (a stall, a slow machine): count again from now, never rush to catch up.
        base = current;
        presented = 0;
        return;
    }
    std::int64_t target = vsync ? deadline - kPeriod / 2 : deadline;
    if (current < target) sleepUntil(target);
}

double secondsSinceStart()
{
    return static_cast<double>(now() - startedAt) / static_cast<double>(kNanosecondsPerSecond);
}

}  // namespace sdl_pace
