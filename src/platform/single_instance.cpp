#include "single_instance.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace single_instance {

namespace {

int lockFd = -1;

std::string lockPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = runtime != nullptr && runtime[0] != '\0' ? runtime : "/tmp";
    return folder + "/darkmaze-" + std::to_string(getuid()) + ".lock";
}

}  // namespace

Claim claim()
{
    if (lockFd >= 0) return Claim::Ours;
    int fd = open(lockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // O_NOFOLLOW: in a shared /tmp the name could be a link planted by another user.
    if (fd < 0) return Claim::NoLockFile;
    // The lock dies with the process, so a crashed copy never blocks the next one.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool held = errno == EWOULDBLOCK;
        close(fd);
        return held ? Claim::HeldByAnother : Claim::NoLockFile;
    }
    lockFd = fd;
    return Claim::Ours;
}

// The file stays: removing it could let a third copy lock a new file while the second holds the old.
void release()
{
    if (lockFd < 0) return;
    close(lockFd);
    lockFd = -1;
}

}  // namespace single_instance
