/*
 * Runs one windowed program with a stamps library preloaded and measures it. runWindowed makes a
 * close-on-exec pipe, spawns the program with the pipe's write end as its descriptor 3, and hands
 * the read end to a Stamps reader thread that collects 8-byte times, which the code compares
 * against CLOCK_MONOTONIC. The first time marks the first presentation. From it the run sleeps
 * through the settle stretch, samples the program's CPU ticks from /proc around the steady
 * stretch, and keeps the gaps between times that fall inside that stretch. The program is then
 * sent SIGTERM and reaped with its resource usage, and the reader is joined once the pipe has
 * closed.
 */
#include "windowed_run.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

extern char** environ;

namespace bench {

namespace {

using namespace std::chrono_literals;

std::int64_t monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void sleepUntil(std::int64_t nanoseconds)
{
    timespec at{static_cast<time_t>(nanoseconds / 1000000000), static_cast<long>(nanoseconds % 1000000000)};
    // clock_nanosleep returns the error number instead of setting errno. An absolute deadline lets
    // the loop resume after a signal without drifting past the target.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

// Truncates toward zero, so 1.5 gives 1500000000.
std::int64_t secondsToNanoseconds(double seconds) { return static_cast<std::int64_t>(seconds * 1e9); }

// The times the program wrote, gathered by a thread of their own until the program ends.
class Stamps {
public:
    // reader_ is declared last, so the mutex and vector are constructed before the thread starts
    // using them.
    explicit Stamps(int fd) : reader_([this, fd] { readAll(fd); }) {}
    // Joining blocks until read sees end of file, which happens once every copy of the pipe's
    // write end is closed, normally when the program has ended.
    ~Stamps() { reader_.join(); }

    std::vector<std::int64_t> taken() const
    {
        std::lock_guard lock(mutex_);
        // Returns a copy, so the caller can scan it without holding the lock while the reader
        // keeps appending.
        return stamps_;
    }

private:
    void readAll(int fd)
    {
        std::int64_t stamp = 0;
        // Stops on end of file, an error or a short read; any trailing partial value is dropped.
        while (read(fd, &stamp, sizeof stamp) == sizeof stamp) {
            std::lock_guard lock(mutex_);
            stamps_.push_back(stamp);
        }
        close(fd);
    }

    mutable std::mutex mutex_;
    std::vector<std::int64_t> stamps_;
    std::thread reader_;
};

// User and system time of all the process's threads, in seconds.
double cpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name in parentheses may itself hold spaces or ')', so fields are counted from
    // the last ')'. Field 3 starts two bytes after it, and a missing or empty file gives 0.
    std::size_t end = text.rfind(')');
    if (end == std::string::npos) return 0;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    double ticks = 0;
    // Fields 14 and 15 are counted in clock ticks. For example, 250 + 50 ticks at 100 ticks per
    // second gives 3.0 seconds.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index >= 14) ticks += std::stod(field);  // utime and stime
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Waits up to 20 s for the program to end, then ends it; whether it exited with 0, and its usage.
bool waitForEnd(pid_t pid, rusage& usage)
{
    int status = 0;
    for (int waited = 0; waited < 2000; ++waited) {
        // With WNOHANG, wait4 returns 0 while the program still runs. 2000 polls of 10 ms make the
        // 20 s limit.
        if (wait4(pid, &status, WNOHANG, &usage) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::this_thread::sleep_for(10ms);
    }
    // Past the limit, the program is killed and waited for without WNOHANG, so it is reaped and
    // its usage is filled in, and the run counts as failed.
    kill(pid, SIGKILL);
    wait4(pid, &status, 0, &usage);
    return false;
}

// Whether the program still runs; an ended one is left to be waited for.
bool stillRunning(pid_t pid)
{
    siginfo_t info{};
    // WNOWAIT leaves an ended child unreaped, so waitForEnd can still collect its status and
    // usage. si_pid stays 0 when no child has changed state, and a failing waitid counts as not
    // running.
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

pid_t spawnWithStampsOn(const WindowedPlan& plan, int stampsFd)
{
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) env.emplace_back(*entry);
    env.push_back("LD_PRELOAD=" + plan.stamps);
    env.push_back("PRESENT_STAMPS_FD=3");
    std::vector<char*> envp;
    // These pointers point into env, which stays alive until posix_spawn has returned.
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string output = (plan.folder / "output.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 onto 3 gives the child a copy without the close-on-exec flag, while the pipe's own ends
    // still close at exec. Actions run in order: descriptor, working folder, then output.txt as
    // stdout, with stderr sharing it.
    posix_spawn_file_actions_adddup2(&actions, stampsFd, 3);
    posix_spawn_file_actions_addchdir_np(&actions, plan.folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    char* arguments[] = {const_cast<char*>(plan.program.c_str()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, plan.program.c_str(), &actions, nullptr, arguments, envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

WindowedRun runWindowed(const WindowedPlan& plan)
{
    WindowedRun run;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return run;
    std::int64_t started = monotonicNanoseconds();
    pid_t pid = spawnWithStampsOn(plan, fds[1]);
    // The parent's write end must be closed here, or the reader would never see end of file.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return run;
    }
    bool presented = false;
    rusage usage{};
    {
        // The scope makes Stamps' destructor join its thread only after the program has been
        // reaped below.
        Stamps stamps(fds[0]);
        std::int64_t giveUp = started + secondsToNanoseconds(30);
        // Polls every 1 ms for the first time, giving up 30 s after start or as soon as the
        // program has ended without presenting.
        while (stamps.taken().empty() && monotonicNanoseconds() < giveUp && stillRunning(pid)) {
            std::this_thread::sleep_for(1ms);
        }
        std::vector<std::int64_t> first = stamps.taken();
        presented = !first.empty();
        if (presented) {
            run.firstFrameMs = static_cast<double>(first.front() - started) / 1e6;
            // For example, with a first time 800 ms after start, a 1.5 s settle and a 5 s steady
            // stretch, firstFrameMs is 800 and the window runs from 2.3 s to 7.3 s after start.
            std::int64_t steadyFrom = first.front() + secondsToNanoseconds(plan.settleSeconds);
            std::int64_t steadyTo = steadyFrom + secondsToNanoseconds(plan.steadySeconds);
            sleepUntil(steadyFrom);
            double cpuBefore = cpuSeconds(pid);
            std::int64_t from = monotonicNanoseconds();
            sleepUntil(steadyTo);
            double wallSeconds = static_cast<double>(monotonicNanoseconds() - from) / 1e9;
            // CPU seconds over the measured wall seconds as a percentage of one core: 0.5 s of CPU
            // in 5 s gives 10.
            run.steadyCpuPercent = 100 * (cpuSeconds(pid) - cpuBefore) / wallSeconds;
            std::vector<std::int64_t> all = stamps.taken();
            for (std::size_t i = 1; i < all.size(); ++i) {
                // An interval counts only when both of its times lie inside the window; the times
                // are taken in the order they arrived.
                if (all[i - 1] >= steadyFrom && all[i] <= steadyTo)
                    run.intervalsMs.push_back(static_cast<double>(all[i] - all[i - 1]) / 1e6);
            }
            if (plan.afterSteady) plan.afterSteady();
        }
        kill(pid, SIGTERM);
        // A run is clean only if it presented and exited with code 0 within the wait.
        run.clean = waitForEnd(pid, usage) && presented;
    }
    // On Linux ru_maxrss is in kilobytes, so 204800 gives 200.
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024;
    return run;
}

}  // namespace bench
