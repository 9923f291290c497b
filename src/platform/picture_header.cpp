/*
 * Reads a picture's kind from its signature and its width and height from its header, without
 * decoding, then checks them against the limits of picture_header.hpp. readPictureHeader picks the
 * reader by the first bytes: "BM", the eight-byte PNG signature, or FF D8 FF; anything else stays
 * unknown. Each reader leaves width and height at 0 when the file is too short or damaged, and
 * pictureHeaderProblem refuses such a header.
 */
#include "picture_header.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kitcore {

namespace {

using Bytes = std::vector<std::uint8_t>;

unsigned littleEndian(const Bytes& file, std::size_t at, int size)
{
    unsigned value = 0;
    // The last byte is shifted in first: 0x34 0x12 at at gives 0x1234.
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | file[at + static_cast<std::size_t>(i)];
    return value;
}

unsigned bigEndian(const Bytes& file, std::size_t at, int size)
{
    unsigned value = 0;
    for (int i = 0; i < size; ++i) value = (value << 8) | file[at + static_cast<std::size_t>(i)];
    return value;
}

// Windows bitmaps: the old 12-byte core header has 16-bit sizes, every later header 32-bit ones
// (a negative height means rows stored top-down; a negative width means nothing).
PictureHeader bmpHeader(const Bytes& file)
{
    PictureHeader header{PictureKind::bmp};
    // The header size at byte 14 tells the 12-byte core header from every later one.
    bool core = file.size() >= 18 && littleEndian(file, 14, 4) == 12;
    if (core && file.size() >= 26) {
        header.width = littleEndian(file, 18, 2);
        header.height = littleEndian(file, 20, 2);
        header.bitsPerPixel = static_cast<int>(littleEndian(file, 24, 2));
    } else if (!core && file.size() >= 30) {
        // Read as signed 32-bit: a negative width becomes 0 and is refused later, and a height of
        // 0xFFFFFE20 (-480) becomes 480.
        header.width = std::max<long long>(static_cast<std::int32_t>(littleEndian(file, 18, 4)), 0);
        header.height = std::llabs(static_cast<std::int32_t>(littleEndian(file, 22, 4)));
        header.bitsPerPixel = static_cast<int>(littleEndian(file, 28, 2));
    }
    return header;
}

// The sizes stand in the IHDR chunk, which must come first.
PictureHeader pngHeader(const Bytes& file)
{
    PictureHeader header{PictureKind::png};
    // After the 8-byte signature come the first chunk's 4-byte length and its type at 12, so width
    // is at 16 and height at 20.
    if (file.size() < 24 || std::memcmp(file.data() + 12, "IHDR", 4) != 0) return header;
    header.width = bigEndian(file, 16, 4);
    header.height = bigEndian(file, 20, 4);
    return header;
}

// Walks the JPEG segments up to the frame header, which holds the size.
PictureHeader jpegHeader(const Bytes& file)
{
    PictureHeader header{PictureKind::jpeg};
    // Starts just past the FF D8 start-of-image marker.
    std::size_t at = 2;
    while (at + 4 <= file.size()) {
        if (file[at] != 0xFF) return header;
        unsigned marker = file[at + 1];
        // An FF fill byte before a marker is skipped one at a time.
        if (marker == 0xFF) { ++at; continue; }
        // TEM, the restart markers and a start-of-image carry no length field.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { at += 2; continue; }
        // End of image or start of scan before any frame header: the size stays unknown.
        if (marker == 0xD9 || marker == 0xDA) return header;
        std::size_t length = bigEndian(file, at + 2, 2);
        // The frame header holds length (2 bytes) and precision (1 byte) before height at at+5 and
        // width at at+7; at+9 covers both.
        if (isJpegFrameStart(marker) && at + 9 <= file.size()) {
            header.height = bigEndian(file, at + 5, 2);
            header.width = bigEndian(file, at + 7, 2);
            return header;
        }
        // A length under 2 would not move past the marker's own field.
        if (length < 2) return header;
        at += 2 + length;
    }
    return header;
}

}  // namespace

PictureHeader readPictureHeader(const Bytes& file)
{
    static const std::uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M') return bmpHeader(file);
    if (file.size() >= 8 && std::equal(pngSignature, pngSignature + 8, file.begin())) return pngHeader(file);
    if (file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF) return jpegHeader(file);
    return {};
}

std::string pictureHeaderProblem(const PictureHeader& header, long long pixelsDecoded)
{
    if (header.kind == PictureKind::unknown) return "not a BMP, PNG or JPEG file";
    if (header.width <= 0 || header.height <= 0) return "no picture size in its header";
    std::string size = std::to_string(header.width) + "x" + std::to_string(header.height);
    if (header.width > kMaxPictureSide || header.height > kMaxPictureSide)
        return "picture too large (" + size + ", over " + std::to_string(kMaxPictureSide) + " pixels a side)";
    // Each side is at most 8192 here, so the product is at most 2^26 and fits.
    long long pixels = header.width * header.height;
    if (pixels > kMaxPicturePixels)
        return "picture too large (" + size + ", over " + std::to_string(kMaxPicturePixels) + " pixels)";
    // With 13,000,000 pixels already decoded, a 2048x2048 picture adds 4,194,304, over the
    // 16,777,216 budget, and is refused.
    if (pixelsDecoded + pixels > kPicturePixelBudget)
        return "picture too large (" + size + ") for what is left of the " + std::to_string(kPicturePixelBudget) +
               " pixels all pictures may take together";
    return {};
}

}  // namespace kitcore
