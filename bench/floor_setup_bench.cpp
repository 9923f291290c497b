// Floor set-up (nine map files read, doors made, player, key, warp, battery, enemies and memos
// placed) on the headless kit with the generated data, beside its floor: reading the bytes of
// nine map files.
//   floor_setup_bench [--data DIR] [--runs N] [--check]
// --check makes the exit code 1 when the goal is missed: the median under 1 ms.
#include <cstdio>
#include <string>
#include <vector>

#include "command_line.hpp"
#include "figures.hpp"
#include "game_data.hpp"
#include "headless.hpp"
#include "headless_game.hpp"
#include "kit.hpp"
#include "states.hpp"

namespace {

using bench::Clock;

constexpr double kGoalMilliseconds = 1;
constexpr int kMapCount = 151;

// Sets up floors one after another, each of the four in turn; milliseconds of each.
std::vector<double> timeFloorSetups(int runs)
{
    std::vector<double> costs;
    costs.reserve(static_cast<std::size_t>(runs));
    for (int run = 0; run < runs; ++run) {
        floorIndex = run % 4;
        Clock::time_point start = Clock::now();
        handleFloorSetup();
        costs.push_back(bench::millisecondsSince(start));
        headless::takeCalls();
    }
    return costs;
}

// Reads the bytes of nine map files, spread over the set; milliseconds of each time.
std::vector<double> timeMapReads(int runs)
{
    std::vector<char> buffer(1 << 14);
    std::vector<double> costs;
    costs.reserve(static_cast<std::size_t>(runs));
    for (int run = 0; run < runs; ++run) {
        Clock::time_point start = Clock::now();
        for (int room = 0; room < kRoomCount; ++room) {
            std::string path = "パズル/map" + std::to_string((run * kRoomCount + room) * 17 % kMapCount) + ".csv";
            std::FILE* file = std::fopen(path.c_str(), "rb");
            if (file == nullptr) continue;
            while (std::fread(buffer.data(), 1, buffer.size(), file) > 0) {
            }
            std::fclose(file);
        }
        costs.push_back(bench::millisecondsSince(start));
    }
    return costs;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::Options options = bench::readOptions(argc, argv, "floor_setup_bench", "--runs", 2000);
    if (!bench::enterDataFolder(options)) return 1;
    bench::startHeadlessGame();
    std::vector<double> setups = timeFloorSetups(options.count);
    endKit();
    std::vector<double> reads = timeMapReads(options.count);

    double median = bench::percentile(setups, 0.5);
    std::printf("floor set-ups measured: %d; 99th percentile %.3f ms\n", options.count, bench::percentile(setups, 0.99));
    bench::Figure figure{"floor set-up, median", median, "ms", "reading nine map files' bytes",
                         bench::percentile(reads, 0.5), "under 1 ms", median < kGoalMilliseconds};
    bench::print(figure);
    return options.check && !figure.met ? 1 : 0;
}
