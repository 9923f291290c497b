// A deadline clock on the performance counter: deadline n is start + n/60 s, so the pace never
// drifts; waiting sleeps until shortly before the deadline and spins the rest. With vsync the
// display sets the pace and the clock only guards against drivers that do not block: it waits
// only when a presentation comes more than half a frame early.
#include "sdl_pace.hpp"

#include <SDL.h>

namespace sdl_pace {

namespace {

constexpr int kPresentationsPerSecond = 60;
constexpr double kSpinSeconds = 0.0015;
constexpr std::uint64_t kFramesBehindBeforeResync = 4;

bool vsync = false;
std::uint64_t ticksPerSecond = 1;
std::uint64_t period = 1;
std::uint64_t startedAt = 0;
std::uint64_t base = 0;       // where the current count of deadlines began
std::uint64_t presented = 0;  // presentations since base

std::uint64_t deadlineOf(std::uint64_t count) { return base + count * ticksPerSecond / kPresentationsPerSecond; }

void sleepUntil(std::uint64_t target)
{
    const auto spin = static_cast<std::uint64_t>(kSpinSeconds * static_cast<double>(ticksPerSecond));
    std::uint64_t now = SDL_GetPerformanceCounter();
    if (target > now + spin) {
        std::uint64_t sleepTicks = target - now - spin;
        SDL_Delay(static_cast<Uint32>(sleepTicks * 1000 / ticksPerSecond));
    }
    while (SDL_GetPerformanceCounter() < target) {
    }
}

}  // namespace

void start(bool withVsync)
{
    vsync = withVsync;
    ticksPerSecond = SDL_GetPerformanceFrequency();
    period = ticksPerSecond / kPresentationsPerSecond;
    startedAt = SDL_GetPerformanceCounter();
    base = startedAt;
    presented = 0;
}

void waitForDeadline()
{
    std::uint64_t deadline = deadlineOf(++presented);
    std::uint64_t now = SDL_GetPerformanceCounter();
    if (now > deadline + kFramesBehindBeforeResync * period) {
        // Far behind (a stall, a slow machine): count again from now, never rush to catch up.
        base = now;
        presented = 0;
        return;
    }
    std::uint64_t target = vsync ? deadline - period / 2 : deadline;
    if (now < target) sleepUntil(target);
}

double secondsSinceStart()
{
    return static_cast<double>(SDL_GetPerformanceCounter() - startedAt) / static_cast<double>(ticksPerSecond);
}

}  // namespace sdl_pace
