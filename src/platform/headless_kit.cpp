// The headless backend: the kit with no window, no audio device and no waiting, driven by the
// controls in headless.hpp (tests, the replay driver, benchmarks).
#include <utility>

#include "headless.hpp"
#include "headless_sound.hpp"
#include "kit.hpp"
#include "kit_core.hpp"
#include "png_writer.hpp"

namespace {

constexpr int kKeyCodes = 256;

bool running = false;
bool closed = false;
bool keys[kKeyCodes] = {};
int presentations = 0;
std::uint64_t seed = 1;
std::function<void()> messageHook;
std::function<void(const std::uint32_t*)> presentHook;
std::vector<headless::KitCall> calls;

}  // namespace

namespace kitcore {

void recordCall(const char* op, const char* path, int mode) { calls.push_back({op, path ? path : "", mode}); }

}  // namespace kitcore

namespace headless {

void setSeed(std::uint64_t value)
{
    seed = value;
    kitcore::seedRandom(value);
}

void setKeyDown(int keyCode, bool down)
{
    if (keyCode >= 0 && keyCode < kKeyCodes) keys[keyCode] = down;
}

void releaseAllKeys()
{
    for (bool& key : keys) key = false;
}

void closeWindow() { closed = true; }
void setMessageHook(std::function<void()> hook) { messageHook = std::move(hook); }
void setPresentHook(std::function<void(const std::uint32_t*)> hook) { presentHook = std::move(hook); }
int presentCount() { return presentations; }
const std::uint32_t* backBuffer() { return kitcore::pixels(); }

std::vector<KitCall> takeCalls() { return std::exchange(calls, {}); }

bool savePng(const std::string& path) { return kitcore::writePng(path, kitcore::pixels(), kScreenWidth, kScreenHeight); }

}  // namespace headless

// Starting again while running changes nothing.
int initKit()
{
    if (running) return 0;
    kitcore::openLog();
    kitcore::logLine("headless kit: no window, no audio device");
    kitcore::seedRandom(seed);
    kitcore::startText();
    calls.clear();
    presentations = 0;
    running = true;
    return 0;
}

// The keys and the closed window are reset too; the seed, the random script and the hooks stay,
// and so do the recorded calls, so that a test can look at them after the game has ended.
int endKit()
{
    headless_sound::end();
    kitcore::releaseGraphics();
    kitcore::closeAllFiles();
    if (running) {
        kitcore::logLine("presented %d frames", presentations);
        kitcore::logLine("shut down");
        kitcore::closeLog();
    }
    running = false;
    closed = false;
    headless::releaseAllKeys();
    return 0;
}

int presentFrame()
{
    if (!running || closed) return -1;
    ++presentations;
    headless_sound::advanceClock();
    if (presentHook) presentHook(kitcore::pixels());
    return closed ? -1 : 0;
}

int processMessages()
{
    if (messageHook) messageHook();
    return running && !closed ? 0 : -1;
}

int isKeyDown(int keyCode) { return keyCode >= 0 && keyCode < kKeyCodes && keys[keyCode] ? 1 : 0; }
