/*
 * Runs darkmaze-replay as a child for the robustness tests and handles the files around a run.
 * startReplay forks and execs the program with standard error sent to a file and standard output
 * to a pipe or /dev/null. PipeLines then reads that pipe line by line, while readText,
 * makeScratchFolder and hasSanitizerReport deal with scratch folders and the error text.
 */
#include "replay_process.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

namespace fs = std::filesystem;

ReplayProcess startReplay(const std::vector<std::string>& args, const fs::path& errorFile, bool pipeOutput)
{
    std::vector<std::string> all{kReplayProgram};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of all, which must stay alive and unchanged until execv.
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int fds[2] = {-1, -1};
    // The pipe is made before fork so both processes share it; if it fails nothing is started and
    // a default ReplayProcess with pid -1 comes back.
    if (pipeOutput && pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        // Opened in the child, so a failure here only ends the child with status 127, which the
        // parent sees as its exit status.
        int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int out = pipeOutput ? fds[1] : open("/dev/null", O_WRONLY);
        if (err < 0 || out < 0) _exit(127);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        if (pipeOutput) close(fds[0]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent drops its write end, so the reader sees end of file once the child's copy closes.
    if (pipeOutput) close(fds[1]);
    if (pid < 0) {
        if (pipeOutput) close(fds[0]);
        return {};
    }
    return {pid, pipeOutput ? fds[0] : -1};
}

bool hasSanitizerReport(const std::string& text)
{
    return text.find("Sanitizer") != std::string::npos || text.find("runtime error:") != std::string::npos;
}

std::string readText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path makeScratchFolder(const std::string& purpose)
{
    std::string pattern = (fs::temp_directory_path() / ("darkmaze-" + purpose + "-XXXXXX")).string();
    // mkdtemp replaces the XXXXXX in place, so pattern becomes the name of the folder it made.
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

PipeLines::~PipeLines()
{
    if (fd_ >= 0) close(fd_);
}

// For example, with a buffer of a, a newline and b, the first call returns a and moves start_ past
// the newline. The next finds no newline, drops the used part and reads more. At end of file it
// returns b without a line end, and after that false.
bool PipeLines::next(std::string& line)
{
    for (;;) {
        std::size_t end = buffer_.find('\n', start_);
        if (end != std::string::npos) {
            line.assign(buffer_, start_, end - start_);
            start_ = end + 1;
            return true;
        }
        buffer_.erase(0, start_);
        start_ = 0;
        char chunk[1 << 16];
        // A closed or absent descriptor counts as the end of the output.
        ssize_t got = fd_ >= 0 ? read(fd_, chunk, sizeof chunk) : 0;
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (buffer_.empty()) return false;
            line = std::exchange(buffer_, {});
            return true;
        }
        buffer_.append(chunk, static_cast<std::size_t>(got));
    }
}
