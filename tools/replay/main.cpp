// darkmaze-replay: runs the game's real start-up and main loop on the headless kit, feeding keys
// from a script and writing a JSON trace and PNG shots of chosen iterations.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "headless.hpp"
#include "key_script.hpp"
#include "main_loop.hpp"
#include "replay_options.hpp"
#include "trace_writer.hpp"
#include "usage_error.hpp"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const
    {
        if (file != stdout) std::fclose(file);
    }
};
using TraceFile = std::unique_ptr<std::FILE, FileCloser>;

struct Replay {
    ReplayOptions options;
    KeyScript keys;
    TraceFile trace;
    std::filesystem::path shotsDir;
    int iteration = 0;       // the iteration whose keys are set
    int presentations = 0;
    bool failed = false;     // a shot or the trace could not be written
};

// Everything a keys file (or standard input, for "-") holds. One that cannot be read to its end,
// such as a folder or a closed standard input, is an argument error, not a script without keys.
std::string readKeysText(const std::string& file)
{
    bool fromInput = file == "-";
    std::string name = fromInput ? "keys from standard input" : "keys file '" + file + "'";
    int fd = fromInput ? STDIN_FILENO : open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw UsageError("cannot read " + name + ": " + std::strerror(errno));
    std::string text;
    char chunk[4096];
    for (;;) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0) {
            text.append(chunk, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        int error = errno;
        if (!fromInput) close(fd);
        if (got < 0) throw UsageError("cannot read " + name + ": " + std::strerror(error));
        return text;
    }
}

KeyScript loadKeys(const std::string& file)
{
    if (file.empty()) return {};
    std::istringstream in(readKeysText(file));
    return readKeyScript(in);
}

TraceFile openTrace(const std::string& file)
{
    if (file.empty()) return nullptr;
    if (file == "-") return TraceFile(stdout);
    TraceFile trace(std::fopen(file.c_str(), "w"));
    if (!trace) throw UsageError("cannot write trace file '" + file + "'");
    return trace;
}

std::filesystem::path prepareShotsDir(const std::string& dir)
{
    if (dir.empty()) return {};
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(dir, error);
    if (!error) std::filesystem::create_directories(absolute, error);
    if (error) throw UsageError("cannot make shots folder '" + dir + "': " + error.message());
    return absolute;
}

// Everything that reads or writes files named on the command line happens before the change
// into the data folder, so relative names mean what they meant to the caller.
void prepare(Replay& replay)
{
    replay.keys = loadKeys(replay.options.keysFile);
    replay.trace = openTrace(replay.options.traceFile);
    replay.shotsDir = prepareShotsDir(replay.options.shotsDir);
    if (chdir(replay.options.dataDir.c_str()) != 0) {
        throw UsageError("cannot enter data folder '" + replay.options.dataDir + "'");
    }
}

void pressKeys(const Replay& replay)
{
    headless::releaseAllKeys();
    for (int key : keysAt(replay.keys, replay.iteration)) headless::setKeyDown(key, true);
}

bool wantsShot(const Replay& replay, int iteration)
{
    if (replay.shotsDir.empty()) return false;
    if (replay.options.shotAt) return replay.options.shotAt->contains(iteration);
    return iteration == replay.options.iterations;
}

void writeShot(Replay& replay, int iteration)
{
    char name[32];
    std::snprintf(name, sizeof name, "%06d.png", iteration);
    std::filesystem::path file = replay.shotsDir / name;
    if (!headless::savePng(file.string())) {
        std::fprintf(stderr, "darkmaze-replay: cannot write shot '%s'\n", file.c_str());
        replay.failed = true;
    }
}

void writeTrace(Replay& replay, int iteration)
{
    std::vector<headless::KitCall> calls = headless::takeCalls();
    if (!replay.trace) return;
    std::string line = traceLine(iteration, calls, replay.options.stateAt.contains(iteration));
    line += '\n';
    if (std::fwrite(line.data(), 1, line.size(), replay.trace.get()) != line.size()) replay.failed = true;
}

// The first presentation is the loop test before iteration 1; then every iteration presents
// twice, and its second presentation is the loop test after its G and Esc tests: the iteration
// has run whole.
void onPresent(Replay& replay)
{
    int presentation = replay.presentations++;
    if (presentation == 0 || presentation % 2 != 0) return;
    int iteration = presentation / 2;
    writeTrace(replay, iteration);
    if (wantsShot(replay, iteration)) writeShot(replay, iteration);
}

void onMessages(Replay& replay)
{
    ++replay.iteration;
    if (replay.iteration > replay.options.iterations) {
        headless::closeWindow();
        return;
    }
    pressKeys(replay);
}

int run(Replay& replay)
{
    headless::setSeed(replay.options.seed);
    headless::setMessageHook([&replay] { onMessages(replay); });
    headless::setPresentHook([&replay](const std::uint32_t*) { onPresent(replay); });
    int result = gameMain();
    headless::setMessageHook({});
    headless::setPresentHook({});
    if (replay.trace && std::fflush(replay.trace.get()) != 0) replay.failed = true;
    if (result != 0) return result;
    if (replay.failed) {
        std::fprintf(stderr, "darkmaze-replay: the run's output could not be written whole\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Replay replay;
    try {
        replay.options = parseReplayOptions(argc, argv);
        if (replay.options.help) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        prepare(replay);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "darkmaze-replay: %s\n", error.what());
        return 2;
    }
    return run(replay);
}
