// Log.txt: the kit's own log in the working directory, started anew at every start.
#include <cstdarg>
#include <cstdio>

#include "kit_core.hpp"

namespace {

std::FILE* logFile = nullptr;

}  // namespace

namespace kitcore {

void openLog()
{
    closeLog();
    std::remove("Log.txt");
    // Appending keeps a line that a second copy adds while this one runs.
    logFile = std::fopen("Log.txt", "a");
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

}  // namespace kitcore
