// Start-up: from starting the game's process to its first presented title frame, headless, on the
// generated data set, beside its floor: starting a program that does nothing plus reading the
// bytes of the pictures and sounds the game loads.
//   startup_bench [--data DIR] [--runs N] [--check]
// --check makes the exit code 1 when the goal is missed: the median under 150 ms.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "command_line.hpp"
#include "figures.hpp"

extern char** environ;

namespace {

using bench::Clock;

constexpr double kGoalMilliseconds = 150;

// Starts the program with its standard output on a pipe and waits for its first byte there, or
// for the end of its output when it writes none. Milliseconds from the start; -1 when the program
// could not be started or did not exit cleanly.
double timeToFirstOutput(const char* program)
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    char* arguments[] = {const_cast<char*>(program), nullptr};
    pid_t child = 0;
    Clock::time_point start = Clock::now();
    int spawned = posix_spawn(&child, program, &actions, nullptr, arguments, environ);
    close(pipeEnds[1]);
    char first = 0;
    ssize_t got = spawned == 0 ? read(pipeEnds[0], &first, 1) : -1;
    double elapsed = bench::millisecondsSince(start);
    close(pipeEnds[0]);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return got >= 0 && clean ? elapsed : -1;
}

// Reads every byte of the files under the folders; milliseconds.
double timeReading(const std::vector<std::filesystem::path>& files)
{
    std::vector<char> buffer(1 << 16);
    Clock::time_point start = Clock::now();
    for (const std::filesystem::path& file : files) {
        std::FILE* stream = std::fopen(file.c_str(), "rb");
        if (stream == nullptr) continue;
        while (std::fread(buffer.data(), 1, buffer.size(), stream) > 0) {
        }
        std::fclose(stream);
    }
    return bench::millisecondsSince(start);
}

std::vector<std::filesystem::path> filesIn(std::initializer_list<const char*> folders)
{
    std::vector<std::filesystem::path> files;
    for (const char* folder : folders) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    }
    return files;
}

// The medians over the runs, after one run each that is not counted (it fills the file cache).
bool measure(const bench::Options& options, double& game, double& trivial, double& reading)
{
    std::vector<std::filesystem::path> media = filesIn({"Image", "Music"});
    std::vector<double> games, trivials, readings;
    for (int run = 0; run <= options.count; ++run) {
        double gameRun = timeToFirstOutput(DARKMAZE_STARTUP_PROBE);
        double trivialRun = timeToFirstOutput(DARKMAZE_TRIVIAL_PROGRAM);
        double readingRun = timeReading(media);
        if (gameRun < 0 || trivialRun < 0) return false;
        if (run == 0) continue;
        games.push_back(gameRun);
        trivials.push_back(trivialRun);
        readings.push_back(readingRun);
    }
    game = bench::percentile(games, 0.5);
    trivial = bench::percentile(trivials, 0.5);
    reading = bench::percentile(readings, 0.5);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::Options options = bench::readOptions(argc, argv, "startup_bench", "--runs", 20);
    if (!bench::enterDataFolder(options)) return 1;
    double game = 0, trivial = 0, reading = 0;
    if (!measure(options, game, trivial, reading)) {
        std::fprintf(stderr, "startup_bench: the game or the trivial program did not run cleanly\n");
        return 1;
    }
    std::printf("start-up runs measured: %d; floor parts: a trivial program %.3f ms, the media's bytes %.3f ms\n",
                options.count, trivial, reading);
    bench::Figure figure{"start-up to the title, median", game, "ms", "a trivial program + reading the media",
                         trivial + reading, "under 150 ms", game < kGoalMilliseconds};
    bench::print(figure);
    return options.check && !figure.met ? 1 : 0;
}
