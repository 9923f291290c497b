// The real game in its window under a private Xvfb display, beside minimal_window (the least a
// program can do for the same picture) in the same run: the time from process start to the first
// presented frame, the CPU they take on a steady stretch (the game on its title), and their peak
// memory with SDL's dummy audio driver (the game after a short walk in play). Each figure is the
// median over the runs, after one run each that is not counted (it fills the file cache).
//   window_bench [--data DIR] [--runs N] [--check]
// --check makes the exit code 1 when a goal is missed: the first frame at most 1.1 times the
// minimal program's, the CPU at most its, the peak memory at most 25 MB above its.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command_line.hpp"
#include "figures.hpp"
#include "windowed_run.hpp"
#include "x_display.hpp"

namespace {

namespace fs = std::filesystem;

constexpr double kFirstFrameGoalRatio = 1.1;
constexpr double kCpuGoalRatio = 1.0;
constexpr double kMemoryGoalMegabytes = 25;

// Z into play, then a few steps each way; the window is given the keyboard first.
const char* const kWalk = "timeout 30 xdotool search --onlyvisible --name '^darkmaze$' windowfocus --sync"
                          " keydown z sleep 0.4 keyup z sleep 1"
                          " keydown Right sleep 1.2 keyup Right keydown Down sleep 1.2 keyup Down"
                          " keydown Left sleep 1.2 keyup Left keydown Up sleep 1.2 keyup Up >/dev/null 2>&1";

// Every counted run's figures of one program.
struct Series {
    std::vector<double> firstFramesMs;
    std::vector<double> cpuPercents;
    std::vector<double> peakMegabytes;
    std::vector<double> intervalsMs;
};

std::string readText(const fs::path& file)
{
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the plan once, adding its figures to the series when counted; false, after saying so, when
// the run did not go cleanly.
bool runOnce(const bench::WindowedPlan& plan, bool counted, Series& series)
{
    bench::WindowedRun run = bench::runWindowed(plan);
    if (!run.clean) {
        std::fprintf(stderr, "window_bench: %s did not run cleanly; its output:\n%s\nLog.txt:\n%s\n",
                     plan.program.c_str(), readText(plan.folder / "output.txt").c_str(),
                     readText(plan.folder / "Log.txt").c_str());
        return false;
    }
    if (!counted) return true;
    series.firstFramesMs.push_back(run.firstFrameMs);
    series.cpuPercents.push_back(run.steadyCpuPercent);
    series.peakMegabytes.push_back(run.peakMegabytes);
    series.intervalsMs.insert(series.intervalsMs.end(), run.intervalsMs.begin(), run.intervalsMs.end());
    return true;
}

void printIntervals(const char* who, const std::vector<double>& intervals)
{
    std::printf("%s: %zu presentation intervals on the steady stretch, median %.3f ms, "
                "1st-99th percentile %.3f-%.3f ms\n",
                who, intervals.size(), bench::percentile(intervals, 0.5), bench::percentile(intervals, 0.01),
                bench::percentile(intervals, 0.99));
}

// A scratch folder whose Image/, Music/ and パズル/ link to the data set; Log.txt is written there.
fs::path makeWorkFolder(const fs::path& data)
{
    std::string pattern = (fs::temp_directory_path() / "darkmaze-window-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    for (const char* name : {"Image", "Music", "パズル"}) fs::create_directory_symlink(data / name, fs::path(pattern) / name);
    return pattern;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::Options options = bench::readOptions(argc, argv, "window_bench", "--runs", 3);
    fs::path data = fs::absolute(options.data);
    if (!bench::enterDataFolder(options)) return 1;
    fs::path work = makeWorkFolder(data);
    if (work.empty()) return 1;
    bench::XDisplay display = bench::startXvfb((work / "xvfb.txt").string());
    if (display.name.empty()) {
        std::fprintf(stderr, "window_bench: Xvfb did not start\n");
        fs::remove_all(work);
        return 1;
    }
    // Both programs, and xdotool, run on our display with the silent audio driver, the game's lock
    // in our folder, and nothing else that picks a display, a renderer or a preloaded library.
    for (const char* name : {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_RENDER_DRIVER", "LD_PRELOAD"}) unsetenv(name);
    setenv("DISPLAY", display.name.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("DARKMAZE_LOCK_DIR", work.c_str(), 1);
    bench::WindowedPlan minimal;
    minimal.program = DARKMAZE_MINIMAL_WINDOW;
    minimal.folder = work;
    minimal.stamps = DARKMAZE_PRESENT_STAMPS;
    bench::WindowedPlan game = minimal;
    game.program = DARKMAZE_GAME;
    bool walked = true;
    game.afterSteady = [&walked] { walked = walked && std::system(kWalk) == 0; };

    // The two take turns, so that a change in the machine's load falls on both alike.
    Series gameSeries, minimalSeries;
    bool measured = true;
    for (int run = 0; run <= options.count && measured; ++run) {
        measured = runOnce(game, run > 0, gameSeries) && runOnce(minimal, run > 0, minimalSeries);
    }
    bench::stopXvfb(display);
    fs::remove_all(work);
    if (!measured) return 1;
    if (!walked) {
        std::fprintf(stderr, "window_bench: xdotool could not walk the game into play\n");
        return 1;
    }

    std::printf("window runs measured: %d each\n", options.count);
    printIntervals("the game", gameSeries.intervalsMs);
    printIntervals("the minimal program", minimalSeries.intervalsMs);
    const char* floorName = "the minimal program";
    double gameFirst = bench::percentile(gameSeries.firstFramesMs, 0.5);
    double minimalFirst = bench::percentile(minimalSeries.firstFramesMs, 0.5);
    double gameCpu = bench::percentile(gameSeries.cpuPercents, 0.5);
    double minimalCpu = bench::percentile(minimalSeries.cpuPercents, 0.5);
    double gamePeak = bench::percentile(gameSeries.peakMegabytes, 0.5);
    double minimalPeak = bench::percentile(minimalSeries.peakMegabytes, 0.5);
    bench::Figure firstFrame{"first frame, median", gameFirst, "ms", floorName, minimalFirst,
                             "at most 1.1x the floor", gameFirst <= kFirstFrameGoalRatio * minimalFirst};
    bench::Figure cpu{"CPU on the title, median", gameCpu, "%", floorName, minimalCpu, "at most 1.0x the floor",
                      gameCpu <= kCpuGoalRatio * minimalCpu};
    bench::Figure memory{"peak memory, dummy audio, median", gamePeak, "MB", floorName, minimalPeak,
                         "at most 25 MB above the floor", gamePeak <= minimalPeak + kMemoryGoalMegabytes};
    bench::print(firstFrame);
    bench::print(cpu);
    bench::print(memory);
    bool met = firstFrame.met && cpu.met && memory.met;
    return options.check && !met ? 1 : 0;
}
