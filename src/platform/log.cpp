// Log.txt: the kit's own log in the working directory, started anew at every start. Everything
// written to it goes through here.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "kit_core.hpp"

namespace {

constexpr const char* kLogName = "Log.txt";

std::FILE* logFile = nullptr;

}  // namespace

namespace kitcore {

void openLog()
{
    closeLog();
    std::remove(kLogName);
    // Appending keeps a line that a second copy adds while this one runs.
    logFile = std::fopen(kLogName, "a");
    if (logFile == nullptr) {
        std::fprintf(stderr, "darkmaze: cannot write %s in this folder (%s): playing on without a log\n", kLogName,
                     std::strerror(errno));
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
    if (std::FILE* log = std::fopen(kLogName, "a")) {
        std::fprintf(log, "%s\n", line.c_str());
        std::fclose(log);
    }
}

}  // namespace kitcore
