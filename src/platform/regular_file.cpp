#include "regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kitcore {

namespace {

// Reads up to count bytes at to; false on a read error (errno tells why).
bool readUpTo(int fd, unsigned char* to, std::size_t count, std::size_t& got)
{
    got = 0;
    while (got < count) {
        ssize_t n = read(fd, to + got, count - got);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

std::string tooLarge(std::size_t maxBytes) { return "file too large (over " + std::to_string(maxBytes) + " bytes)"; }

std::string readOpen(int fd, std::size_t maxBytes, std::vector<unsigned char>& bytes)
{
    // The kind is checked again on the open file itself, so a name swapped since the first look
    // changes nothing.
    struct stat status {};
    if (fstat(fd, &status) != 0) return std::strerror(errno);
    if (!S_ISREG(status.st_mode)) return "not a regular file";
    if (status.st_size < 0 || static_cast<unsigned long long>(status.st_size) > maxBytes) return tooLarge(maxBytes);
    // One byte more than the size stated tells a file that grew since; it is still capped.
    std::size_t want = static_cast<std::size_t>(status.st_size) + 1;
    bytes.resize(want);
    std::size_t got = 0;
    if (!readUpTo(fd, bytes.data(), want, got)) return std::strerror(errno);
    while (got == bytes.size()) {
        if (bytes.size() > maxBytes) return tooLarge(maxBytes);
        std::size_t more = 0;
        std::size_t had = bytes.size();
        bytes.resize(std::min(had * 2, maxBytes + 1));
        if (!readUpTo(fd, bytes.data() + had, bytes.size() - had, more)) return std::strerror(errno);
        got += more;
    }
    bytes.resize(got);
    return {};
}

}  // namespace

std::string readRegularFile(const std::string& path, std::size_t maxBytes, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    if (path.empty()) return "no such file";
    // The kind is looked at before the open: opening a device can have effects of its own (a
    // watchdog arms, a serial line's modem lines change). It is checked again on the open file.
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return std::strerror(errno);
    if (!S_ISREG(status.st_mode)) return "not a regular file";
    // O_NONBLOCK: opening a FIFO must not wait for a writer; a regular file reads the same.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::strerror(errno);
    std::string reason = readOpen(fd, maxBytes, bytes);
    close(fd);
    if (!reason.empty()) bytes.clear();
    return reason;
}

}  // namespace kitcore
