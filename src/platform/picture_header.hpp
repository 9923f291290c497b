// Inside the kit: a picture file's kind and size read from its first bytes, before decoding it,
// so that absurd sizes are refused without trying to allocate them.
#pragma once

#include <cstdint>
#include <vector>

namespace kitcore {

enum class PictureKind { unknown, bmp, png, jpeg };

struct PictureHeader {
    PictureKind kind = PictureKind::unknown;
    long long width = 0;    // 0 when the file is too short or damaged to tell
    long long height = 0;
    int bitsPerPixel = 0;   // BMP only
};

PictureHeader readPictureHeader(const std::vector<std::uint8_t>& file);

}  // namespace kitcore
