#include "single_instance.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace single_instance {

namespace {

constexpr const char* kLockName = "darkmaze.lock";

int lockFd = -1;

std::string octal(mode_t mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// What keeps a place from being our own folder with no permission bits for group or others;
// empty when nothing does.
std::string folderFault(const struct stat& info)
{
    if (S_ISLNK(info.st_mode)) return "is a link";
    if (!S_ISDIR(info.st_mode)) return "is not a folder";
    if (info.st_uid != geteuid()) return "belongs to another user";
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) return "is open to other users (mode " + octal(info.st_mode) + ")";
    return {};
}

// The folder, opened, when it is fit for the lock; -1 with the fault otherwise. The checks are
// made again on the opened folder, so a swap after the first look changes nothing.
int openFolder(const std::string& path, std::string& fault)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) {
        fault = std::string("cannot be looked at: ") + std::strerror(errno);
        return -1;
    }
    fault = folderFault(info);
    if (!fault.empty()) return -1;
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        fault = std::string("cannot be opened: ") + std::strerror(errno);
        return -1;
    }
    if (fstat(fd, &info) != 0) fault = std::string("cannot be looked at: ") + std::strerror(errno);
    else fault = folderFault(info);
    if (fault.empty()) return fd;
    close(fd);
    return -1;
}

Attempt unsafe(const std::string& path, const std::string& problem)
{
    return {Claim::Unsafe, -1, path, path + " " + problem};
}

// What keeps an open file from being our own plain file; empty when nothing does.
std::string fileFault(int fd)
{
    struct stat info;
    if (fstat(fd, &info) != 0) return std::string("cannot be looked at: ") + std::strerror(errno);
    if (!S_ISREG(info.st_mode)) return "is not a plain file";
    if (info.st_uid != geteuid()) return "belongs to another user";
    return {};
}

Attempt lockIn(int folder, const std::string& folderPath)
{
    std::string path = folderPath + "/" + kLockName;
    // O_NONBLOCK: a FIFO planted under the name must not hang the open.
    int fd = openat(folder, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        return unsafe(path, errno == ELOOP ? "is a link" : std::string("cannot be opened: ") + std::strerror(errno));
    }
    std::string fault = fileFault(fd);
    // The lock dies with the process, so a crashed copy never blocks the next one.
    if (fault.empty() && flock(fd, LOCK_EX | LOCK_NB) == 0) return {Claim::Ours, fd, path, {}};
    int error = errno;
    close(fd);
    if (!fault.empty()) return unsafe(path, fault);
    if (error == EWOULDBLOCK) return {Claim::HeldByAnother, -1, path, {}};
    return unsafe(path, std::string("cannot be locked: ") + std::strerror(error));
}

}  // namespace

std::string lockFolder(const char* setting)
{
    if (setting != nullptr && setting[0] != '\0') return setting;
    return "/tmp/darkmaze-" + std::to_string(geteuid());
}

Attempt tryLock(const std::string& folderPath)
{
    // A relative folder would name a different lock in every working directory.
    if (folderPath.empty() || folderPath[0] != '/') return unsafe(folderPath, "is not an absolute path");
    if (mkdir(folderPath.c_str(), 0700) != 0 && errno != EEXIST) {
        return unsafe(folderPath, std::string("cannot be made: ") + std::strerror(errno));
    }
    std::string fault;
    int folder = openFolder(folderPath, fault);
    if (folder < 0) return unsafe(folderPath, fault);
    Attempt attempt = lockIn(folder, folderPath);
    close(folder);
    return attempt;
}

Claim claim(std::string& problem)
{
    if (lockFd >= 0) return Claim::Ours;
    Attempt attempt = tryLock(lockFolder(std::getenv("DARKMAZE_LOCK_DIR")));
    lockFd = attempt.fd;
    problem = attempt.problem;
    return attempt.claim;
}

void release()
{
    if (lockFd < 0) return;
    close(lockFd);
    lockFd = -1;
}

}  // namespace single_instance
