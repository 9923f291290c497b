// The playback buffers of a sound, the same in both backends: each sound owns a few; a play takes
// the next one in turn, so a sound can sound several times at once and a play beyond that
// restarts the oldest.
#pragma once

#include <algorithm>
#include <vector>

#include "kit.hpp"

namespace kitsound {

inline constexpr int kMostBuffers = 16;

// The buffers a sound gets for the number its loader asked for (at least one).
inline int bufferCount(int asked) { return std::clamp(asked, 1, kMostBuffers); }

// The sound a handle names in a backend's list (handle h is sounds[h - 1]); nullptr for any other.
template <typename Sound>
Sound* soundOf(std::vector<Sound>& sounds, int handle)
{
    if (handle < 1 || handle > static_cast<int>(sounds.size())) return nullptr;
    return &sounds[static_cast<std::size_t>(handle - 1)];
}

inline bool isPlayMode(int mode) { return mode == kPlayOnce || mode == kPlayLoop; }

// Hands out the buffers of one sound in turn.
struct BufferTurn {
    int count = 1;
    int next = 0;
    int take()
    {
        int taken = next;
        next = (next + 1) % count;
        return taken;
    }
};

}  // namespace kitsound
