// Inside the kit: the loaded pictures and mask pictures, found by their handles.
#pragma once

#include <cstdint>
#include <vector>

namespace kitcore {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;    // width x height, row by row, 0x00RRGGBB
    std::vector<std::uint8_t> alpha;   // width x height; empty when the file has no alpha channel
};

struct MaskPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;   // width x height, row by row: each pixel's first colour byte
};

// The picture or mask picture of a handle; nullptr for an invalid or unknown handle.
const Picture* findPicture(int handle);
const MaskPicture* findMask(int handle);

// Drops the font and every cached text (part of releaseGraphics).
void releaseText();

}  // namespace kitcore
