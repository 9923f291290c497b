// Starting the real darkmaze-replay program from a test: its arguments, the folder it runs in,
// where its output goes, and how it ended.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process.hpp"

inline const std::string kReplayProgram = std::string(DARKMAZE_BUILD_DIR) + "/tools/replay/darkmaze-replay";
inline const std::filesystem::path kGeneratedData = std::filesystem::path(DARKMAZE_BUILD_DIR) / "data";

struct ReplayProcess {
    pid_t pid = -1;
    int traceFd = -1;  // the read end of its standard output when it was asked for, else -1
};

// Starts darkmaze-replay with args; standard error goes to errorFile, standard output to a
// pipe (pipeOutput) or nowhere.
ReplayProcess startReplay(const std::vector<std::string>& args, const std::filesystem::path& errorFile, bool pipeOutput);

// True when the text holds a report of the address, leak or undefined-behaviour sanitizer.
bool hasSanitizerReport(const std::string& text);

std::string readText(const std::filesystem::path& file);

// A fresh empty folder under the system's temporary folder, named after what it is for.
std::filesystem::path makeScratchFolder(const std::string& purpose);

// Reads lines from a pipe, one at a time, without the line end.
class PipeLines {
public:
    explicit PipeLines(int fd) : fd_(fd) {}
    ~PipeLines();
    PipeLines(const PipeLines&) = delete;
    PipeLines& operator=(const PipeLines&) = delete;
    // False at the end of the output.
    bool next(std::string& line);

private:
    int fd_;
    std::string buffer_;
    std::size_t start_ = 0;
};
