/*
 * Walks a PNG file chunk by chunk from just past its 8-byte signature, checking each chunk's
 * length, letters-only name, CRC and place, and copies the signature and every critical chunk plus
 * tRNS into `kept`. The CRC table is built once, on first use, and shared by every call. The walk
 * stops at the first problem, returning its reason, or at IEND; on failure `kept` holds what was
 * copied up to then.
 */
#include "png_walk.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace kitcore {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kSignatureBytes = 8;
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;

std::array<std::uint32_t, 256> makeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // Each step shifts right and folds in the polynomial only when the low bit was set; 0u - 1
        // is all ones, so the mask needs no branch.
        for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        table[n] = c;
    }
    return table;
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size)
{
    static const std::array<std::uint32_t, 256> table = makeCrcTable();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t bigEndian32(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0]) << 24 | static_cast<std::uint32_t>(at[1]) << 16 |
           static_cast<std::uint32_t>(at[2]) << 8 | at[3];
}

bool isLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool named(const std::uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

}  // namespace

std::string keepPngPixelChunks(const Bytes& file, Bytes& kept)
{
    // The signature bytes are copied as they stand; nothing here compares them.
    kept.assign(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(std::min(kSignatureBytes, file.size())));
    int ancillaryChunks = 0;
    std::size_t ancillaryBytes = 0;
    bool idatSeen = false;
    bool idatEnded = false;
    std::size_t at = kSignatureBytes;
    while (true) {
        if (file.size() - at < 12) return "PNG cut short";
        std::uint32_t length = bigEndian32(file.data() + at);
        const std::uint8_t* type = file.data() + at + 4;
        // The check above leaves at least 12 bytes past `at`, so this subtraction cannot wrap.
        if (length > kMaxChunkLength || file.size() - at - 12 < length) return "PNG chunk runs past the end of the file";
        if (!isLetter(type[0]) || !isLetter(type[1]) || !isLetter(type[2]) || !isLetter(type[3]))
            return "PNG chunk with a bad name";
        // The CRC covers type and data but not the length field, and is stored right after the
        // data.
        if (crc32(type, 4 + std::size_t{length}) != bigEndian32(type + 4 + length)) return "PNG chunk with a bad check sum";
        // Length, type and CRC take 12 bytes: a 13-byte IHDR at 8 ends at 8 + 12 + 13 = 33.
        std::size_t next = at + 12 + length;
        bool first = at == kSignatureBytes;
        if (first != named(type, "IHDR")) return "PNG whose first chunk is not IHDR";
        if (first && length != 13) return "PNG header chunk of the wrong size";
        bool idat = named(type, "IDAT");
        if (idat && idatEnded) return "PNG with its image data split";
        // Once any other chunk follows an IDAT, a later IDAT is refused.
        if (idatSeen && !idat) idatEnded = true;
        idatSeen = idatSeen || idat;
        // Bit 5 of the first letter (lowercase) marks an ancillary chunk; only tRNS among those is
        // copied, yet every one counts toward both limits.
        bool ancillary = (type[0] & 0x20) != 0;
        bool keep = !ancillary || named(type, "tRNS");
        if (ancillary && ++ancillaryChunks > kMaxPngAncillaryChunks)
            return "PNG with too many ancillary chunks (over " + std::to_string(kMaxPngAncillaryChunks) + ")";
        if (ancillary && (ancillaryBytes += length) > kMaxPngAncillaryBytes)
            return "PNG ancillary chunks too large (over " + std::to_string(kMaxPngAncillaryBytes) + " bytes)";
        if (!ancillary && !first && !idat && !named(type, "PLTE") && !named(type, "IEND"))
            return "PNG with an unknown critical chunk";
        if (keep) kept.insert(kept.end(), file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(next));
        if (named(type, "IEND")) {
            // Whatever follows the end chunk is left out of the copy, so it costs the decoder nothing.
            return idatSeen ? "" : "PNG without image data";
        }
        at = next;
    }
}

}  // namespace kitcore
