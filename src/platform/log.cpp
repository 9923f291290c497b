// Log.txt: the kit's own log in the working directory, started anew at every start. Everything
// written to it goes through here. It is opened without following a link and used only when it
// is a plain file of ours with no other name, so a link or a file planted in its place cannot
// send the writes elsewhere.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "kit_core.hpp"

namespace {

constexpr const char* kLogName = "Log.txt";

std::FILE* logFile = nullptr;
bool logWanted = true;

// What keeps the open file from being our log; empty when nothing does.
std::string logFault(int fd)
{
    struct stat info;
    if (fstat(fd, &info) != 0) return std::strerror(errno);
    if (!S_ISREG(info.st_mode)) return "not a plain file";
    if (info.st_uid != geteuid()) return "belongs to another user";
    // Emptying a file with another name would empty that one too.
    if (info.st_nlink != 1) return "has other names";
    return {};
}

// Log.txt opened for appending (made when missing), or null with the reason. Appending keeps
// a line that a second copy adds while this one runs.
std::FILE* openLogFile(std::string& fault)
{
    // O_NONBLOCK: a FIFO in its place must not hang the open.
    int fd = open(kLogName, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        fault = errno == ELOOP ? "is a link" : std::strerror(errno);
        return nullptr;
    }
    fault = logFault(fd);
    std::FILE* file = fault.empty() ? fdopen(fd, "a") : nullptr;
    if (file == nullptr) {
        if (fault.empty()) fault = std::strerror(errno);
        close(fd);
    }
    return file;
}

}  // namespace

namespace kitcore {

void keepNoLog() { logWanted = false; }

void openLog()
{
    closeLog();
    if (!logWanted) return;
    std::string fault;
    logFile = openLogFile(fault);
    // Emptied only once it is known to be our own plain file.
    if (logFile != nullptr && ftruncate(fileno(logFile), 0) != 0) {
        fault = std::strerror(errno);
        closeLog();
    }
    if (logFile == nullptr) {
        std::fprintf(stderr, "darkmaze: cannot write %s in this folder (%s): playing on without a log\n", kLogName,
                     fault.c_str());
    }
}

void logLine(const char* format, ...)
{
    if (logFile == nullptr) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(logFile, format, args);
    va_end(args);
    std::fputc('\n', logFile);
    std::fflush(logFile);
}

void closeLog()
{
    if (logFile == nullptr) return;
    std::fclose(logFile);
    logFile = nullptr;
}

void addToRunningLog(const std::string& line)
{
    if (!logWanted) return;
    std::string fault;
    if (std::FILE* log = openLogFile(fault)) {
        std::fprintf(log, "%s\n", line.c_str());
        std::fclose(log);
    }
}

}  // namespace kitcore
