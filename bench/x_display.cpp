/*
 * Starts a private Xvfb that announces its display number on descriptor 3 through -displayfd, and
 * reads that number from a pipe to name the display. stopXvfb terminates and reaps the server that
 * startXvfb recorded.
 */
#include "x_display.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

XDisplay startXvfb(const std::string& log)
{
    XDisplay display;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return display;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // -noreset: the server would otherwise reset when its last client leaves and turn the next
    // program away while it does.
    const char* arguments[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "800x600x24", "-nolisten", "tcp",
                               "-noreset", nullptr};
    int spawned = posix_spawnp(&display.server, "Xvfb", &actions, nullptr, const_cast<char**>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's write end lets read see end of file if Xvfb exits without writing its
    // number.
    close(fds[1]);
    std::string number;
    // Reads the number byte by byte up to its newline, waiting at most 10 s for each byte. For
    // example, "3\n" gives ":3".
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    while (spawned == 0 && poll(&wait, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (spawned != 0) display.server = -1;
    if (!number.empty()) display.name = ":" + number;
    return display;
}

void stopXvfb(XDisplay& display)
{
    // A pid of 0 or -1 would make kill signal a whole process group or every permitted process, so
    // those are skipped.
    if (display.server <= 0) return;
    kill(display.server, SIGTERM);
    waitpid(display.server, nullptr, 0);
    display.server = -1;
}

}  // namespace bench
