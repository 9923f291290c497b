/*
 * Walks a JPEG's segment structure without decoding it, so that files the decoder would spend too
 * long on, or whose layout makes no sense, are refused first. jpegWalkProblem steps from marker to
 * marker, hands the frame header to readFrame and each scan header to readScan, then uses
 * skipEntropyData to find where that scan's coded data ends. The Frame filled in from the frame
 * header is the state every later scan is checked against, so a scan before the frame header is
 * refused. The result is an empty string when nothing is wrong, or the first problem found.
 */
#include "jpeg_walk.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "picture_header.hpp"

namespace kitcore {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kMaxComponents = 4;  // grey, colour (YCbCr or RGB) or CMYK
// The highest bit a progressive scan may send a coefficient down to (its Al).
constexpr int kMaxRefinementBit = 13;

struct Component {
    int id = 0;
    int across = 1;  // sampling factors, 1 to 4
    int down = 1;
    // The bit each coefficient was last sent down to in a progressive file (-1: not yet sent).
    std::array<int, 64> bitSent{};
    // Lets a sequential file refuse a second scan of the same component.
    bool scanned = false;  // a sequential file's scan of it was seen
};

// The single frame of the file; maxAcross and maxDown start at 1 and grow to the largest sampling
// factor of any component.
struct Frame {
    bool seen = false;
    bool progressive = false;
    long long width = 0;
    long long height = 0;
    int components = 0;
    std::array<Component, kMaxComponents> component{};
    int maxAcross = 1;
    int maxDown = 1;
};

// Big-endian 16-bit value; the caller keeps at + 1 inside the file.
unsigned twoBytes(const Bytes& file, std::size_t at) { return static_cast<unsigned>(file[at] << 8 | file[at + 1]); }

// Blocks of 8 samples along one side of a component, its samples rounded up. Example: 100 pixels,
// factor 1, largest factor 2 gives (100 + 1) / 2 = 50 samples and (50 + 7) / 8 = 7 blocks.
long long blocksOf(long long pixels, int factor, int maxFactor)
{
    long long samples = (pixels * factor + maxFactor - 1) / maxFactor;
    return (samples + 7) / 8;
}

// at is just past the segment's length field, end is the segment's end; markers C2 and CA mark a
// progressive frame.
std::string readFrame(const Bytes& file, std::size_t at, std::size_t end, unsigned marker, Frame& frame)
{
    if (frame.seen) return "JPEG with more than one frame";
    if (end - at < 6) return "JPEG frame header too short";
    frame.seen = true;
    frame.progressive = marker == 0xC2 || marker == 0xCA;
    frame.height = twoBytes(file, at + 1);
    frame.width = twoBytes(file, at + 3);
    frame.components = file[at + 5];
    if (frame.components < 1 || frame.components > kMaxComponents) return "JPEG with an unusable number of components";
    // Checked only once the component count is known, since the header's size depends on it.
    if (end - at < 6 + 3 * static_cast<std::size_t>(frame.components)) return "JPEG frame header too short";
    for (int i = 0; i < frame.components; ++i) {
        Component& component = frame.component[static_cast<std::size_t>(i)];
        std::size_t entry = at + 6 + 3 * static_cast<std::size_t>(i);
        component.id = file[entry];
        component.across = file[entry + 1] >> 4;
        component.down = file[entry + 1] & 0x0F;
        if (component.across < 1 || component.across > 4 || component.down < 1 || component.down > 4)
            return "JPEG with a bad sampling factor";
        // The default of 0 would read as already sent down to bit 0, so every coefficient starts
        // at -1.
        component.bitSent.fill(-1);
        frame.maxAcross = std::max(frame.maxAcross, component.across);
        frame.maxDown = std::max(frame.maxDown, component.down);
    }
    return {};
}

// A progressive file sends each coefficient first (Ah 0) down to some bit Al, then refines it one
// bit a scan (Ah the bit last sent, Al one below); a DC scan before any AC scan of a component.
std::string checkProgression(Component& component, int first, int last, int high, int low)
{
    // An AC scan (first > 0) is refused while the DC coefficient has never been sent.
    if (component.bitSent[0] < 0 && first > 0) return "JPEG scans out of order (not a progression)";
    for (int k = first; k <= last; ++k) {
        int& sent = component.bitSent[static_cast<std::size_t>(k)];
        // Example: Ah 0 Al 2 sets the bit to 2, then Ah 2 Al 1 and Ah 1 Al 0 refine it; a repeat
        // of Ah 0, or an Ah that skips a bit, fails.
        if (high == 0 ? sent >= 0 : sent != high) return "JPEG scans out of order (not a progression)";
        sent = low;
    }
    return {};
}

// Checks a scan header against the frame and what came before, and counts the blocks it walks.
std::string readScan(const Bytes& file, std::size_t at, std::size_t end, Frame& frame, long long& blocks)
{
    if (!frame.seen) return "JPEG scan before its frame header";
    if (end - at < 1) return "JPEG scan header too short";
    std::size_t count = file[at];
    // The header holds the count, two bytes per component and three closing bytes, so its length
    // must be exactly 4 + 2 * count.
    if (count < 1 || count > static_cast<std::size_t>(frame.components) || end - at != 4 + 2 * count)
        return "JPEG scan header of the wrong size";
    std::array<Component*, kMaxComponents> members{};
    for (std::size_t i = 0; i < count; ++i) {
        int id = file[at + 1 + 2 * i];
        for (int c = 0; c < frame.components; ++c)
            if (frame.component[static_cast<std::size_t>(c)].id == id) members[i] = &frame.component[static_cast<std::size_t>(c)];
        if (members[i] == nullptr) return "JPEG scan of a component the frame lacks";
        for (std::size_t j = 0; j < i; ++j)
            if (members[j] == members[i]) return "JPEG scan names a component twice";
    }
    std::size_t tail = at + 1 + 2 * count;
    int first = file[tail];
    int last = file[tail + 1];
    int high = file[tail + 2] >> 4;
    int low = file[tail + 2] & 0x0F;
    if (!frame.progressive) {
        if (first != 0 || last != 63 || high != 0 || low != 0) return "JPEG sequential scan with progressive settings";
        for (std::size_t i = 0; i < count; ++i) {
            if (members[i]->scanned) return "JPEG component scanned twice";
            members[i]->scanned = true;
        }
    } else {
        bool dc = first == 0;
        // A DC scan may cover several components, but an AC scan covers exactly one and a range of
        // coefficients within 0..63.
        if ((dc && last != 0) || (!dc && (count != 1 || last < first || last > 63)) || low > kMaxRefinementBit ||
            (high != 0 && low != high - 1))
            return "JPEG progressive scan with bad settings";
        for (std::size_t i = 0; i < count; ++i)
            if (std::string problem = checkProgression(*members[i], first, last, high, low); !problem.empty()) return problem;
    }
    // A scan of one component walks that component's own blocks; an interleaved scan walks whole
    // units, each holding across * down blocks of every member. Example: a 32x16 image with Y at
    // 2x2 and Cb, Cr at 1x1 has 2 * 1 units, so 2 * (4 + 1 + 1) = 12 blocks.
    if (count == 1) {
        const Component& only = *members[0];
        blocks += blocksOf(frame.width, only.across, frame.maxAcross) * blocksOf(frame.height, only.down, frame.maxDown);
    } else {
        long long units = blocksOf(frame.width, 1, frame.maxAcross) * blocksOf(frame.height, 1, frame.maxDown);
        for (std::size_t i = 0; i < count; ++i) blocks += units * members[i]->across * members[i]->down;
    }
    return {};
}

// Where the entropy-coded data that starts at `at` ends: the next marker that is neither a
// stuffed zero nor a restart marker.
std::size_t skipEntropyData(const Bytes& file, std::size_t at)
{
    const std::uint8_t* base = file.data();
    while (at < file.size()) {
        const void* found = std::memchr(base + at, 0xFF, file.size() - at);
        if (found == nullptr) return file.size();
        at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - base);
        if (at + 1 >= file.size()) return file.size();
        unsigned next = file[at + 1];
        // Stuffed zeros and restart markers belong to the coded data and are stepped over.
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) at += 2;
        else if (next == 0xFF) at += 1;  // fill byte before a marker
        else return at;
    }
    return file.size();
}

}  // namespace

std::string jpegWalkProblem(const Bytes& file)
{
    Frame frame;
    int scans = 0;
    long long blocks = 0;
    // The start-of-image marker itself is not looked at here.
    std::size_t at = 2;  // after the start-of-image marker
    while (at < file.size()) {
        if (file[at] != 0xFF) return "JPEG with bytes between its segments";
        while (at + 1 < file.size() && file[at + 1] == 0xFF) ++at;  // fill bytes
        // A file that ends in fill bytes ends the walk with no problem.
        if (at + 1 >= file.size()) break;
        unsigned marker = file[at + 1];
        at += 2;
        if (marker == 0xD9) return scans == 0 ? "JPEG without a scan" : std::string();
        // This marker stands alone, with no length field.
        if (marker == 0x01) continue;
        if (marker == 0x00 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) return "JPEG marker out of place";
        // A file cut short inside a segment ends the walk with no problem, as the comment below
        // says.
        if (at + 2 > file.size()) break;
        std::size_t length = twoBytes(file, at);
        if (length < 2) return "JPEG segment of a bad length";
        std::size_t end = at + length;
        if (end > file.size()) break;  // cut short: the decoder reports it or fills in
        std::string problem;
        if (isJpegFrameStart(marker)) problem = readFrame(file, at + 2, end, marker, frame);
        if (marker == 0xDA) {
            if (++scans > kMaxJpegScans) return "JPEG with too many scans (over " + std::to_string(kMaxJpegScans) + ")";
            problem = readScan(file, at + 2, end, frame, blocks);
            if (problem.empty() && blocks > kMaxJpegScanBlocks)
                return "JPEG scans walk too many blocks (over " + std::to_string(kMaxJpegScanBlocks) + ")";
            // The next segment starts where the scan's coded data ends, not at the scan header's
            // end.
            end = skipEntropyData(file, end);
        }
        if (!problem.empty()) return problem;
        at = end;
    }
    return {};
}

}  // namespace kitcore
