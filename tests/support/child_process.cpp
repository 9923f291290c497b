/*
 * Starts programs for the tests with fork and exec, and waits for them. startChild builds argv and
 * envp from a Spawn and forks; the child, in becomeProgram, opens its stream files, changes to its
 * folder, moves the descriptors into place and execs, ending with 127 when any of this fails.
 * spawn and runToEnd build on startChild; waitForExit polls every 10 ms and kills with SIGKILL
 * once the limit has passed.
 */
#include "child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace {

// A process killed by SIGKILL (9) gives 128 + 9 = 137.
int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// In the child: its files in place, then the program; never returns.
[[noreturn]] void becomeProgram(const Spawn& what, char** argv, char** envp, int pipeWrite)
{
    auto openFor = [](const std::string& file, int flags) {
        return open(file.empty() ? "/dev/null" : file.c_str(), flags, 0644);
    };
    const int in = openFor(what.input, O_RDONLY);
    const int out = pipeWrite >= 0 ? pipeWrite : openFor(what.output, O_WRONLY | O_CREAT | O_TRUNC);
    // When out is the pipe, standard error goes to the output file, or /dev/null; otherwise, with
    // no errors file, it shares out's descriptor.
    const int err = what.errors.empty() ? (pipeWrite >= 0 ? openFor(what.output, O_WRONLY | O_CREAT | O_TRUNC) : out)
                                        : openFor(what.errors, O_WRONLY | O_CREAT | O_TRUNC);
    if (in < 0 || out < 0 || err < 0 || chdir(what.folder.c_str()) != 0) _exit(127);
    // Done before the standard streams are moved, so fd 3 carries passFd as given.
    if (what.passFd >= 0) dup2(what.passFd, 3);
    if (what.inputClosed) close(STDIN_FILENO);
    else dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (envp != nullptr) execvpe(argv[0], argv, envp);
    else execvp(argv[0], argv);
    _exit(127);
}

}  // namespace

Child startChild(const Spawn& what)
{
    if (what.args.empty()) return {};
    std::vector<char*> argv;
    // exec takes char*; the strings belong to what, which lives until the exec.
    for (const std::string& arg : what.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : what.env) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    int fds[2] = {-1, -1};
    // Without pipeOutput fds stay -1, so the closes below and the child's write end are skipped.
    if (what.pipeOutput && pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        if (fds[0] >= 0) close(fds[0]);
        becomeProgram(what, argv.data(), what.env.empty() ? nullptr : envp.data(), fds[1]);
    }
    // The parent drops the write end, so a reader of the pipe sees its end once the child is gone.
    if (fds[1] >= 0) close(fds[1]);
    if (pid < 0) {
        if (fds[0] >= 0) close(fds[0]);
        return {};
    }
    return {pid, fds[0]};
}

pid_t spawn(const Spawn& what) { return startChild(what).pid; }

int runToEnd(const Spawn& what)
{
    const pid_t pid = spawn(what);
    if (pid < 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return exitCodeOf(status);
}

std::optional<int> waitForExit(pid_t pid, std::chrono::milliseconds limit)
{
    auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            // Reaped after the kill so that no zombie is left.
            waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return exitCodeOf(status);
}
