#include "ogg_walk.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "vorbis_setup.hpp"

namespace kitsound {

namespace {

constexpr std::size_t kPageHeaderSize = 27;
constexpr std::size_t kVersionAt = 4;
constexpr std::size_t kFlagsAt = 5;
constexpr std::size_t kSerialAt = 14;
constexpr std::size_t kChecksumAt = 22;
constexpr std::size_t kSegmentCountAt = 26;
constexpr unsigned kBeginsStream = 0x02;
constexpr unsigned kEndsStream = 0x04;
constexpr unsigned kKnownFlags = 0x07;
constexpr std::size_t kWholeSegment = 255;
constexpr int kHeaderPackets = 3;

const char* const kNotOgg = "not an Ogg Vorbis file";

// Ogg's CRC-32: polynomial 0x04c11db7, not reflected, starting from 0. Table k gives what a byte
// adds with k more bytes after it, so four bytes are taken at a time: every byte of every sound
// passes through here when the game starts.
constexpr std::array<std::array<std::uint32_t, 256>, 4> kCrcTables = [] {
    std::array<std::array<std::uint32_t, 256>, 4> tables{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i << 24;
        for (int bit = 0; bit < 8; ++bit) value = (value & 0x80000000u) != 0 ? (value << 1) ^ 0x04c11db7u : value << 1;
        tables[0][i] = value;
    }
    for (std::size_t k = 1; k < 4; ++k) {
        for (std::size_t i = 0; i < 256; ++i) {
            std::uint32_t before = tables[k - 1][i];
            tables[k][i] = (before << 8) ^ tables[0][before >> 24];
        }
    }
    return tables;
}();

std::uint32_t crcOf(std::uint32_t crc, const unsigned char* bytes, std::size_t size)
{
    const auto& t = kCrcTables;
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        crc ^= static_cast<std::uint32_t>(bytes[i]) << 24 | static_cast<std::uint32_t>(bytes[i + 1]) << 16 |
               static_cast<std::uint32_t>(bytes[i + 2]) << 8 | static_cast<std::uint32_t>(bytes[i + 3]);
        crc = t[3][crc >> 24] ^ t[2][(crc >> 16) & 0xFF] ^ t[1][(crc >> 8) & 0xFF] ^ t[0][crc & 0xFF];
    }
    for (; i < size; ++i) crc = (crc << 8) ^ t[0][((crc >> 24) ^ bytes[i]) & 0xFF];
    return crc;
}

std::uint32_t littleEndian32(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

struct Page {
    std::size_t size = 0;  // header, segment table and body
    unsigned flags = 0;
    std::uint32_t serial = 0;
    const unsigned char* lacing = nullptr;
    std::size_t segments = 0;
    const unsigned char* body = nullptr;
};

enum class Found { page, cutShort, noPage };

// What starts at bytes (size of them left in the file): a whole, sound page; a page the file
// ends inside; or no page at all.
Found readPage(const unsigned char* bytes, std::size_t size, Page& page)
{
    if (std::memcmp(bytes, "OggS", size < 4 ? size : 4) != 0) return Found::noPage;
    if (size < kPageHeaderSize) return Found::cutShort;
    if (bytes[kVersionAt] != 0 || (bytes[kFlagsAt] & ~kKnownFlags) != 0) return Found::noPage;
    page.segments = bytes[kSegmentCountAt];
    page.lacing = bytes + kPageHeaderSize;
    if (size - kPageHeaderSize < page.segments) return Found::cutShort;
    page.size = kPageHeaderSize + page.segments;
    for (std::size_t i = 0; i < page.segments; ++i) page.size += page.lacing[i];
    if (size < page.size) return Found::cutShort;
    static constexpr unsigned char kNoChecksum[4] = {0, 0, 0, 0};
    std::uint32_t crc = crcOf(0, bytes, kChecksumAt);
    crc = crcOf(crc, kNoChecksum, 4);
    crc = crcOf(crc, bytes + kChecksumAt + 4, page.size - kChecksumAt - 4);
    if (crc != littleEndian32(bytes + kChecksumAt)) return Found::noPage;
    page.flags = bytes[kFlagsAt];
    page.serial = littleEndian32(bytes + kSerialAt);
    page.body = page.lacing + page.segments;
    return Found::page;
}

// The logical stream being walked: which one, and its header packets as they come.
struct Link {
    std::uint32_t serial = 0;
    bool ended = true;
    int headers = 0;                   // header packets complete
    std::size_t headerBytes = 0;       // of every link's headers so far
    std::vector<unsigned char> packet;  // the header packet being gathered
};

std::string checkHeader(const Link& link, CodebookTally& tally)
{
    const unsigned char* packet = link.packet.data();
    std::size_t size = link.packet.size();
    switch (link.headers) {
    case 0: return checkIdentification(packet, size);
    case 1: return size >= 7 && packet[0] == 3 && std::memcmp(packet + 1, "vorbis", 6) == 0 ? "" : "no Vorbis comment header";
    default: return checkSetup(packet, size, tally);
    }
}

// Gathers the page's part of the link's header packets and checks each one it completes.
std::string takeHeaders(const Page& page, Link& link, CodebookTally& tally)
{
    const unsigned char* at = page.body;
    for (std::size_t i = 0; i < page.segments && link.headers < kHeaderPackets; ++i) {
        std::size_t length = page.lacing[i];
        link.headerBytes += length;
        if (link.headerBytes > kMostHeaderBytes) {
            return "Vorbis headers over " + std::to_string(kMostHeaderBytes) + " bytes";
        }
        link.packet.insert(link.packet.end(), at, at + length);
        at += length;
        if (length == kWholeSegment) continue;
        std::string error = checkHeader(link, tally);
        if (!error.empty()) return error;
        ++link.headers;
        link.packet.clear();
    }
    if (link.headers == kHeaderPackets) link.packet = {};
    return {};
}

// Where the page stands among the file's streams: a new link, or the next page of this one.
std::string takePage(const Page& page, Link& link, OggWalk& walk)
{
    if ((page.flags & kBeginsStream) != 0) {
        if (!link.ended) return "a second stream inside the first";
        if (++walk.links > kMostLinks) return "more than " + std::to_string(kMostLinks) + " chained streams";
        link = Link{page.serial, false, 0, link.headerBytes, {}};
    } else if (link.ended) {
        return walk.links == 0 ? kNotOgg : "a page after the end of its stream";
    } else if (page.serial != link.serial) {
        return "a second stream inside the first";
    }
    return {};
}

}  // namespace

std::string walkOgg(const unsigned char* bytes, std::size_t size, OggWalk& walk)
{
    walk = OggWalk{};
    Link link;
    CodebookTally tally;
    std::size_t at = 0;
    while (at < size) {
        Page page;
        Found found = readPage(bytes + at, size - at, page);
        if (found == Found::cutShort) break;
        if (found == Found::noPage) return at == 0 ? kNotOgg : "no Ogg page at byte " + std::to_string(at);
        std::string error = takePage(page, link, walk);
        if (error.empty() && link.headers < kHeaderPackets) error = takeHeaders(page, link, tally);
        if (!error.empty()) return error;
        if ((page.flags & kEndsStream) != 0) {
            if (link.headers < kHeaderPackets) return "a stream without its Vorbis headers";
            link.ended = true;
        }
        at += page.size;
    }
    if (walk.links == 0) return kNotOgg;
    if (link.headers < kHeaderPackets) return "Vorbis headers cut short";
    walk.wholePages = at;
    walk.cutShort = at < size || !link.ended;
    return {};
}

}  // namespace kitsound
