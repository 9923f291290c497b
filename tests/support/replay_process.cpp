/*
 * Runs the darkmaze-replay program as a child process for tests. startReplay returns the child's
 * pid and, when asked, the read end of its output pipe, which a PipeLines then reads line by line.
 * runReplay waits for the program to end with its output and errors in files of a scratch folder,
 * reads them back and returns them with the exit code.
 */
#include "replay_process.hpp"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> replayCommand(const std::vector<std::string>& args)
{
    std::vector<std::string> command{kReplayProgram};
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

}  // namespace

ReplayProcess startReplay(const std::vector<std::string>& args, const fs::path& errorFile, bool pipeOutput)
{
    Spawn what{.args = replayCommand(args), .errors = errorFile.string(), .pipeOutput = pipeOutput};
    Child child = startChild(what);
    return {child.pid, child.outputFd};
}

ReplayOutcome runReplay(const std::vector<std::string>& args, const fs::path& folder, const fs::path& input)
{
    // The folder and both files are removed when the function returns, after readText has copied
    // them.
    const TempDir said("replay-output");
    const fs::path out = said.path / "out.txt";
    const fs::path err = said.path / "err.txt";
    Spawn what{.args = replayCommand(args), .folder = folder, .output = out.string(), .errors = err.string(),
               .input = input.string()};
    const int exitCode = runToEnd(what);
    return {exitCode, readText(out), readText(err)};
}

bool hasSanitizerReport(const std::string& text)
{
    return text.find("Sanitizer") != std::string::npos || text.find("runtime error:") != std::string::npos;
}

PipeLines::~PipeLines()
{
    if (fd_ >= 0) close(fd_);
}

bool PipeLines::next(std::string& line)
{
    for (;;) {
        // Lines are taken from start_ on without erasing, so the lines of one read cost a single
        // erase.
        std::size_t end = buffer_.find('\n', start_);
        if (end != std::string::npos) {
            line.assign(buffer_, start_, end - start_);
            start_ = end + 1;
            return true;
        }
        // Only when no newline is left is the used prefix dropped before reading more.
        buffer_.erase(0, start_);
        start_ = 0;
        char chunk[1 << 16];
        ssize_t got = fd_ >= 0 ? read(fd_, chunk, sizeof chunk) : 0;
        // A read cut short by a signal is retried.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // At end of output, on a read error or with no fd, a last line without a newline is
            // still returned; buffer_ is then empty and the next call gives false.
            if (buffer_.empty()) return false;
            line = std::exchange(buffer_, {});
            return true;
        }
        buffer_.append(chunk, static_cast<std::size_t>(got));
    }
}
