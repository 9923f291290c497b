/*
 * Finds the Ogg pages in a byte buffer and recomputes their checksums. oggPageStarts scans forward
 * one byte at a time until pageSize sees a whole page, then jumps past it, so bytes between pages
 * are skipped. mendOggChecksums zeroes the checksum field of each page found, runs the Ogg CRC
 * over the whole page and stores the result least significant byte first.
 */
#include "ogg_pages.hpp"

#include <array>
#include <cstring>

namespace {

constexpr std::size_t kHeaderSize = 27;
constexpr std::size_t kSegmentCountAt = 26;
constexpr std::size_t kChecksumAt = 22;

// The size of the page starting at at, or 0 when no whole page starts there.
std::size_t pageSize(const std::uint8_t* bytes, std::size_t size, std::size_t at)
{
    // Callers only pass at below size, so size - at cannot wrap.
    if (size - at < kHeaderSize || std::memcmp(bytes + at, "OggS", 4) != 0) return 0;
    std::size_t segments = bytes[at + kSegmentCountAt];
    if (size - at < kHeaderSize + segments) return 0;
    std::size_t total = kHeaderSize + segments;
    // A page is the header, the lacing table and the sum of its lacing values: segments of 255 and
    // 10 make 27 + 2 + 265 = 294 bytes.
    for (std::size_t i = 0; i < segments; ++i) total += bytes[at + kHeaderSize + i];
    return size - at < total ? 0 : total;
}

// Ogg's CRC-32: polynomial 0x04c11db7, not reflected, starting from 0.
std::uint32_t checksum(const std::uint8_t* bytes, std::size_t size)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t value = i << 24;
            // Most significant bit first: when the top bit shifts out, the polynomial is folded
            // in.
            for (int bit = 0; bit < 8; ++bit) value = (value & 0x80000000u) != 0 ? (value << 1) ^ 0x04c11db7u : value << 1;
            entries[i] = value;
        }
        return entries;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ bytes[i]) & 0xFF];
    return crc;
}

}  // namespace

std::vector<std::size_t> oggPageStarts(const std::uint8_t* bytes, std::size_t size)
{
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < size;) {
        std::size_t page = pageSize(bytes, size, at);
        if (page == 0) {
            ++at;
            continue;
        }
        starts.push_back(at);
        at += page;
    }
    return starts;
}

void mendOggChecksums(std::uint8_t* bytes, std::size_t size)
{
    for (std::size_t at : oggPageStarts(bytes, size)) {
        // Ogg takes the CRC with the checksum field zeroed.
        std::memset(bytes + at + kChecksumAt, 0, 4);
        std::uint32_t crc = checksum(bytes + at, pageSize(bytes, size, at));
        for (std::size_t i = 0; i < 4; ++i) bytes[at + kChecksumAt + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
}
