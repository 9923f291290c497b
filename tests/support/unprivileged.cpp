/*
 * Runs a check in a forked child as user and group 65534 when this process is root, and reports
 * whether the child exited with status 0.
 */
#include "unprivileged.hpp"

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

bool passesWithoutPrivileges(const std::function<bool()>& check)
{
    if (geteuid() != 0) return check();
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // The group is dropped before the user, because once the process is no longer root setgid
        // would fail.
        bool passed = setgid(kNobody) == 0 && setuid(kNobody) == 0 && check();
        _exit(passed ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
