// Controls of the headless backend, for tests, the replay driver and benchmarks. The headless
// kit has no window, no audio device and no waiting: sounds are opened with the same Ogg decoder
// as the SDL backend, and sound for the length their headers give on a simulated clock of 60
// presentations a second.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace headless {

// Seeds the kit's generator; the same seed gives the same draws on every machine.
void setSeed(std::uint64_t seed);

// Sets whether a key (kit key code) is down.
void setKeyDown(int keyCode, bool down);
// Releases every key.
void releaseAllKeys();

// Makes the window count as closed: the next processMessages and presentFrame answer non-zero.
void closeWindow();
// Called at the start of every processMessages, before it answers (set keys, close the window).
void setMessageHook(std::function<void()> hook);
// Called after every presentFrame with the presented 640x480 pixels (0x00RRGGBB, row by row).
void setPresentHook(std::function<void(const std::uint32_t* pixels)> hook);
// Presentations made since initKit.
int presentCount();

// The back buffer, 640x480 pixels 0x00RRGGBB row by row.
const std::uint32_t* backBuffer();

// One call of the kit that the game made, as the tests and the trace see it.
struct KitCall {
    std::string op;    // "loadPicture", "loadDividedPicture", "loadMaskPicture", "loadSound", "play", "stop",
                       // "openFile", "isEndOfFile", "readFileLine", "closeFile"
    std::string path;  // the path the handle was loaded or opened from
    int mode = 0;      // play mode for "play"
};
// Returns and forgets the load, sound and file calls recorded since the last call.
std::vector<KitCall> takeCalls();

// Writes the back buffer as a PNG file; true on success.
bool savePng(const std::string& path);

}  // namespace headless
