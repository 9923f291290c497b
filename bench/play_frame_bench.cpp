// The cost of one play frame (its rules and drawing, not the presentation) on the headless kit,
// beside the cost of copying one 640x480 32-bit frame in the same process, and the memory a play
// frame allocates once the first frames have filled the kit's caches. A scripted walk through
// the generated data's floors:
//   play_frame_bench [--data DIR] [--frames N] [--check]
// --check makes the exit code 1 when a goal is missed: the median under 5 copies, the 99th
// percentile under 10, no allocation.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "command_line.hpp"
#include "figures.hpp"
#include "game_data.hpp"
#include "headless.hpp"
#include "headless_game.hpp"
#include "kit.hpp"
#include "play_frame.hpp"
#include "states.hpp"

// Every allocation through operator new is counted; the play frames are measured by the difference.
namespace {
std::atomic<long> allocationCount{0};

void* allocate(std::size_t size)
{
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {

using bench::Clock;
using bench::nanosecondsSince;
using bench::percentile;

constexpr int kWarmUpFrames = 30;

// Keeps the compiler from dropping a store it cannot see being read.
void touch(void* memory) { asm volatile("" : : "r"(memory) : "memory"); }

std::vector<double> timeFrameCopies(int count)
{
    std::vector<std::uint32_t> source(kScreenWidth * kScreenHeight, 0x00102030u);
    std::vector<std::uint32_t> target(source.size());
    std::vector<double> costs;
    costs.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        source[static_cast<std::size_t>(i) % source.size()] = static_cast<std::uint32_t>(i);
        Clock::time_point start = Clock::now();
        std::memcpy(target.data(), source.data(), source.size() * sizeof(std::uint32_t));
        touch(target.data());
        costs.push_back(nanosecondsSince(start));
    }
    return costs;
}

// The walk: each arrow key in turn for 45 frames, Space now and then; the same on every run.
void pressScriptedKeys(int frame)
{
    static constexpr int kArrows[] = {kKeyRight, kKeyDown, kKeyLeft, kKeyUp, kKeyDown, kKeyRight, kKeyUp, kKeyLeft};
    headless::releaseAllKeys();
    headless::setKeyDown(kArrows[(frame / 45) % 8], true);
    headless::setKeyDown(kKeySpace, frame % 200 < 3);
}

// Starts the game as it starts at launch and sets up its first floor.
void startGame()
{
    bench::startHeadlessGame();
    handleFloorSetup();
}

// Whatever the frame led to (a memo, a warp, the end of the run), play goes on, untimed.
void returnToPlay()
{
    if (gameState == MemoTaken || gameState == FloorSetup) runStateHandler(gameState);
    if (gameState != Playing) {
        if (gameState == Cleared) floorIndex = 0;
        handleFloorSetup();
    }
}

struct FrameCosts {
    std::vector<double> nanoseconds;
    long allocations = 0;
};

// Plays frames first to first + count - 1 of the walk.
FrameCosts timePlayFrames(int first, int count)
{
    FrameCosts costs;
    costs.nanoseconds.reserve(static_cast<std::size_t>(count));
    for (int frame = first; frame < first + count; ++frame) {
        pressScriptedKeys(frame);
        clearScreen();
        long before = allocationCount.load(std::memory_order_relaxed);
        Clock::time_point start = Clock::now();
        playFrame();
        costs.nanoseconds.push_back(nanosecondsSince(start));
        costs.allocations += allocationCount.load(std::memory_order_relaxed) - before;
        presentFrame();
        returnToPlay();
    }
    return costs;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::Options options = bench::readOptions(argc, argv, "play_frame_bench", "--frames", 6000);
    if (!bench::enterDataFolder(options)) return 1;
    startGame();
    std::vector<double> copies = timeFrameCopies(options.count);
    // The first frames fill the kit's caches (the glyphs of the texts); they are counted apart.
    FrameCosts warmUp = timePlayFrames(0, kWarmUpFrames);
    FrameCosts play = timePlayFrames(kWarmUpFrames, options.count);
    endKit();

    double copyMedian = percentile(copies, 0.5);
    double playMedian = percentile(play.nanoseconds, 0.5);
    double playP99 = percentile(play.nanoseconds, 0.99);
    const char* copy = "a 640x480x32 frame copy";
    std::printf("play frames measured: %d; allocations in the first %d frames (filling caches): %ld\n", options.count,
                kWarmUpFrames, warmUp.allocations);
    bench::Figure median{"play frame, median", playMedian / 1000, "us", copy, copyMedian / 1000, "under 5x the floor",
                         playMedian < 5 * copyMedian};
    bench::Figure p99{"play frame, 99th percentile", playP99 / 1000, "us", copy, copyMedian / 1000,
                      "under 10x the floor", playP99 < 10 * copyMedian};
    bench::Figure allocations{"allocations in the play frames", static_cast<double>(play.allocations), "",
                              "none", 0, "0", play.allocations == 0};
    bench::print(median);
    bench::print(p99);
    bench::print(allocations);
    bool met = median.met && p99.met && allocations.met;
    return options.check && !met ? 1 : 0;
}
