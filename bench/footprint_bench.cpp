// Peak resident memory of a headless replay of the real game on the generated data set: the
// replay driver walks the floors for 2,000 iterations (Z and Space now and then carry it past the
// title, the end screens and the credits; Esc sets up a new floor), beside its floor: the peak of
// a program that does nothing plus the bytes of the data set.
//   footprint_bench [--data DIR] [--iterations N] [--check]
// --check makes the exit code 1 when the goal is missed: under 64 MB.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "command_line.hpp"
#include "figures.hpp"

extern char** environ;

namespace {

constexpr double kGoalMegabytes = 64;
constexpr double kKilobytesPerMegabyte = 1024;

// The walk: each arrow in turn for 45 iterations; Z and Space, or Esc, held for a few now and then.
std::string walkScript(int iterations)
{
    static const char* const kArrows[] = {"Right", "Down", "Left", "Up", "Down", "Right", "Up", "Left"};
    static const char* const kExtras[] = {" Z Space", "", " Esc", ""};
    std::string script;
    for (int iteration = 1, turn = 0; iteration <= iterations; iteration += 45, ++turn) {
        std::string arrow = std::string(" ") + kArrows[turn % 8];
        script += std::to_string(iteration) + arrow + kExtras[turn % 4] + "\n";
        script += std::to_string(iteration + 3) + arrow + "\n";
    }
    return script;
}

// Runs the program with the text on its standard input; its peak resident kilobytes, or -1 when it
// could not be started or did not exit cleanly.
long peakKilobytes(char* const arguments[], const std::string& input)
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
    pid_t child = 0;
    int spawned = posix_spawn(&child, arguments[0], &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[0]);
    bool written = spawned == 0 && write(pipeEnds[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
    close(pipeEnds[1]);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    bool clean = written && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return clean ? usage.ru_maxrss : -1;
}

double dataSetMegabytes()
{
    std::uintmax_t bytes = 0;
    for (const char* folder : {"Image", "Music", "パズル"}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) bytes += entry.file_size();
    }
    return static_cast<double>(bytes) / (kKilobytesPerMegabyte * kKilobytesPerMegabyte);
}

}  // namespace

int main(int argc, char** argv)
{
    bench::Options options = bench::readOptions(argc, argv, "footprint_bench", "--iterations", 2000);
    std::signal(SIGPIPE, SIG_IGN);  // a child that ends early shows in its exit, not by ending this one
    if (!bench::enterDataFolder(options)) return 1;
    std::string iterations = std::to_string(options.count);
    char* replay[] = {const_cast<char*>(DARKMAZE_REPLAY), const_cast<char*>("--iterations"), iterations.data(),
                      const_cast<char*>("--keys"), const_cast<char*>("-"), nullptr};
    char* trivial[] = {const_cast<char*>(DARKMAZE_TRIVIAL_PROGRAM), nullptr};
    long game = peakKilobytes(replay, walkScript(options.count));
    long nothing = peakKilobytes(trivial, "");
    if (game < 0 || nothing < 0) {
        std::fprintf(stderr, "footprint_bench: the replay or the trivial program did not run cleanly\n");
        return 1;
    }
    double gameMegabytes = static_cast<double>(game) / kKilobytesPerMegabyte;
    double data = dataSetMegabytes();
    std::printf("replay iterations: %d; floor parts: a trivial program %.3f MB, the data set's bytes %.3f MB\n",
                options.count, static_cast<double>(nothing) / kKilobytesPerMegabyte, data);
    bench::Figure figure{"peak resident memory, replay", gameMegabytes, "MB", "a trivial program + the data set",
                         static_cast<double>(nothing) / kKilobytesPerMegabyte + data, "under 64 MB",
                         gameMegabytes < kGoalMegabytes};
    bench::print(figure);
    return options.check && !figure.met ? 1 : 0;
}
