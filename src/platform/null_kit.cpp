// The smallest backend of the kit: no window, keyboard or sound device, and a window that counts
// as closed from the start, so that a game on it starts, loads its data and ends. A port to
// another system starts from a copy of this file; backend.hpp says what each function owes.
#include <vector>

#include "backend.hpp"
#include "kit.hpp"
#include "kit_core.hpp"
#include "sound_decode.hpp"
#include "sound_slots.hpp"

namespace {

bool running = false;
int soundCount = 0;

bool isSound(int handle) { return handle >= 1 && handle <= soundCount; }

}  // namespace

namespace kitcore {

void recordCall(const char*, const char*, int) {}

int keepSound(const char*, std::vector<unsigned char>, const kitsound::SoundFacts&, int) { return ++soundCount; }

}  // namespace kitcore

int initKit()
{
    if (running) return 0;
    kitcore::openLog();
    kitcore::startText();
    running = true;
    return 0;
}

int endKit()
{
    soundCount = 0;
    kitsound::forgetLoadedSounds();
    kitcore::releaseGraphics();
    kitcore::closeAllFiles();
    kitcore::closeLog();
    running = false;
    return 0;
}

int presentFrame() { return -1; }
int processMessages() { return -1; }
int isKeyDown(int) { return 0; }

int playSound(int handle, int mode, int) { return isSound(handle) && kitsound::isPlayMode(mode) ? 0 : -1; }
int stopSound(int handle) { return isSound(handle) ? 0 : -1; }
int isSoundPlaying(int) { return 0; }
