// The real darkmaze-replay program run from a test: started beside it with its trace read as it
// comes, or run to its end with what it wrote gathered.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "file_text.hpp"
#include "temp_folder.hpp"
#include "test_paths.hpp"

struct ReplayProcess {
    pid_t pid = -1;
    int traceFd = -1;  // the read end of its standard output when it was asked for, else -1
};

// Starts darkmaze-replay with args; standard error goes to errorFile, standard output to a
// pipe (pipeOutput) or nowhere.
ReplayProcess startReplay(const std::vector<std::string>& args, const std::filesystem::path& errorFile, bool pipeOutput);

struct ReplayOutcome {
    int exitCode = -1;
    std::string out;  // its standard output
    std::string err;  // its standard error
};

// Runs darkmaze-replay with args to its end, in folder (its working directory), its standard
// input read from input (empty: none).
ReplayOutcome runReplay(const std::vector<std::string>& args, const std::filesystem::path& folder = ".",
                        const std::filesystem::path& input = {});

// True when the text holds a report of the address, leak or undefined-behaviour sanitizer.
bool hasSanitizerReport(const std::string& text);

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
