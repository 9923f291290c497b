// What a backend of the kit defines. The shared kit (kit_common) defines every operation of
// kit.hpp but these, which are the backend's: initKit, endKit, presentFrame, processMessages,
// isKeyDown, playSound, stopSound and isSoundPlaying. It also defines the two functions below,
// which the shared kit calls. null_kit.cpp is the smallest backend, and where a port starts.
#pragma once

#include <vector>

namespace kitsound {
struct SoundFacts;
}

namespace kitcore {

// Notes one load, sound or file call of the game (op names as headless::KitCall); the headless
// backend records it for tests and the trace, the others ignore it.
void recordCall(const char* op, const char* path, int mode);

// Takes a sound that loadSound has read and checked (its file's bytes and facts, its game path)
// with buffers playback buffers (1 to kitsound::kMostBuffers); its handle, 1 for the first.
int keepSound(const char* path, std::vector<unsigned char> bytes, const kitsound::SoundFacts& facts, int buffers);

}  // namespace kitcore
