#include "private_xvfb.hpp"

#include <poll.h>
#include <unistd.h>

#include "child_process.hpp"

std::string startPrivateXvfb(const std::filesystem::path& folder, const std::vector<std::string>& env, pid_t& xvfb)
{
    int fds[2];
    if (pipe(fds) != 0) return {};
    // -noreset: an X server resets when its last client leaves and turns new clients away until it
    // is done, so on a busy machine a game started just after another ended, or just after an X
    // tool, could find no display. Xvfb writes the display's number to fd 3.
    xvfb = spawn({.args = {"Xvfb", "-displayfd", "3", "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset"},
                  .env = env,
                  .folder = folder,
                  .output = (folder / "xvfb.txt").string(),
                  .passFd = fds[1]});
    close(fds[1]);
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&wait, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    return number.empty() ? std::string() : ":" + number;
}
