// Inside the kit: a picture file's kind and size read from its first bytes, before decoding it,
// so that a picture too large for the limits below is refused before anything is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kitcore {

// The limits on pictures. The game's own largest picture is 640x480 in a 173 KB file, and all of
// them together hold about 1.2 million pixels.
inline constexpr long long kMaxPictureSide = 8192;
inline constexpr long long kMaxPicturePixels = 2048 * 2048;
inline constexpr std::size_t kMaxPictureFileBytes = std::size_t{32} << 20;
// Every picture decoded since the kit started, together (the store keeps them all).
inline constexpr long long kPicturePixelBudget = 4 * kMaxPicturePixels;

enum class PictureKind { unknown, bmp, png, jpeg };

struct PictureHeader {
    PictureKind kind = PictureKind::unknown;
    long long width = 0;    // 0 when the file is too short or damaged to tell
    long long height = 0;
    int bitsPerPixel = 0;   // BMP only
};

PictureHeader readPictureHeader(const std::vector<std::uint8_t>& file);

// Whether a JPEG marker begins a frame header (SOF0 to SOF15 but DHT, JPG and DAC).
inline bool isJpegFrameStart(unsigned marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Why a picture with this header is not to be decoded, given the pixels already decoded; empty
// when it may be. A header whose size cannot be read is refused.
std::string pictureHeaderProblem(const PictureHeader& header, long long pixelsDecoded);

}  // namespace kitcore
