// Loading a sound, the same for every backend: the file is found, read and checked here, and the
// backend keeps what passed.
#include <utility>
#include <vector>

#include "backend.hpp"
#include "kit.hpp"
#include "sound_decode.hpp"
#include "sound_slots.hpp"

int loadSound(const char* path, int buffers, int /*option*/)
{
    if (path == nullptr) return -1;
    kitcore::recordCall("loadSound", path, 0);
    std::vector<unsigned char> bytes;
    kitsound::SoundFacts facts;
    if (!kitsound::loadSoundFile(path, bytes, facts)) return -1;
    return kitcore::keepSound(path, std::move(bytes), facts, kitsound::bufferCount(buffers));
}
