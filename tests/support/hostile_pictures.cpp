/*
 * Builds JPEG and PNG files byte by byte. progressiveJpeg writes SOI, a quantisation table, the
 * frame header and, for Huffman coding, the Huffman tables, then for each JpegScan a scan header
 * followed, when Huffman-coded, by entropy data from a BitWriter: one zero bit per block when a
 * scan starts at coefficient 0, else end-of-band runs covering every block. The three scan-list
 * makers only build the scans given to progressiveJpeg. pngChunk frames data with its length and
 * zlib's CRC-32, and smallPng and compressedTextChunk build on it.
 */
#include "hostile_pictures.hpp"

#include <zlib.h>

#include <cstring>

namespace {

// JPEG's successive approximation allows bit positions up to 13; longestProgression first sends
// each coefficient down to 13, then refines it one bit at a time down to 0.
constexpr int kMaxBit = 13;

// Big-endian, as JPEG segment lengths and PNG integers are.
void put16(Bytes& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void put32(Bytes& out, std::uint32_t value)
{
    put16(out, value >> 16);
    put16(out, value & 0xFFFF);
}

void segment(Bytes& out, unsigned marker, const Bytes& body)
{
    out.push_back(0xFF);
    out.push_back(static_cast<std::uint8_t>(marker));
    // The length counts its own two bytes but not the marker, so a 3-byte body gives a length of
    // 5.
    put16(out, static_cast<unsigned>(body.size() + 2));
    out.insert(out.end(), body.begin(), body.end());
}

// Entropy-coded bits, most significant first, with a zero stuffed after every 0xFF byte.
class BitWriter {
public:
    explicit BitWriter(Bytes& out) : out_(out) {}
    void put(unsigned bits, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            // Bits go in most significant first: put(0b101, 3) shifts in 1, then 0, then 1.
            byte_ = static_cast<unsigned>(byte_ << 1 | ((bits >> i) & 1u));
            if (++filled_ == 8) flush();
        }
    }
    // Ones fill the last partial byte to a byte boundary before the next marker; a byte already
    // full needs nothing added.
    void finish()
    {
        while (filled_ != 0) put(1, 1);  // padded with ones
    }

private:
    void flush()
    {
        out_.push_back(static_cast<std::uint8_t>(byte_));
        if (byte_ == 0xFF) out_.push_back(0x00);
        byte_ = 0;
        filled_ = 0;
    }
    Bytes& out_;
    unsigned byte_ = 0;
    int filled_ = 0;
};

// The Huffman tables: DC has one symbol (difference category 0) coded "0"; AC has the end-of-band
// runs EOB0 to EOB14, each a 4-bit code equal to its run class.
Bytes huffmanTables()
{
    // A DHT body is a class-and-id byte, 16 counts of codes for each length from 1 to 16, then the
    // symbols; here the DC table has one code of length 1.
    Bytes body{0x00};  // class DC, table 0
    for (int length = 1; length <= 16; ++length) body.push_back(length == 1 ? 1 : 0);
    // The DC table's lone symbol, category 0, so its code is the single bit 0 and means a zero
    // difference.
    body.push_back(0x00);
    body.push_back(0x10);  // class AC, table 0
    // Fifteen codes of length 4: canonical Huffman hands out 0000 to 1110 in symbol order, so run
    // class r gets code r.
    for (int length = 1; length <= 16; ++length) body.push_back(length == 4 ? 15 : 0);
    // AC symbols 0xR0 (size 0) are end-of-band runs of class R; R = 0 is a plain end of block.
    for (unsigned r = 0; r <= 14; ++r) body.push_back(static_cast<std::uint8_t>(r << 4));
    return body;
}

// `blocks` blocks of nothing but zeros in an AC scan: end-of-band runs.
void endOfBandRuns(BitWriter& bits, long long blocks)
{
    while (blocks > 0) {
        // Picks the largest class r, up to 14, with 2^(r+1) <= blocks; a class-r run covers 2^r to
        // 2^(r+1) - 1 blocks, its offset sent in r extra bits. Example: 100 blocks end at r = 6 (2
        // << 6 = 128 > 100), run = min(100, 127) = 100, written as code 6 and then 36 in 6 bits.
        // One block gives r = 0 and no extra bits.
        int r = 0;
        while (r < 14 && (2LL << r) <= blocks) ++r;
        // Class 14 caps a run at 32767 blocks, so larger counts take several runs.
        long long run = std::min(blocks, (2LL << r) - 1);
        bits.put(static_cast<unsigned>(r), 4);
        bits.put(static_cast<unsigned>(run - (1LL << r)), r);
        blocks -= run;
    }
}

}  // namespace

// A DC first sending of all components down to bit 13 and 13 DC refinements, then, for each
// component and each AC coefficient k, a one-coefficient first sending and 13 refinements: 14 +
// components * 63 * 14 scans, 2660 for 3 components.
std::vector<JpegScan> longestProgression(int components)
{
    std::vector<JpegScan> scans;
    std::vector<int> all;
    for (int c = 0; c < components; ++c) all.push_back(c);
    // Fields in order: components, first, last, high, low.
    scans.push_back({all, 0, 0, 0, kMaxBit});
    for (int bit = kMaxBit; bit > 0; --bit) scans.push_back({all, 0, 0, bit, bit - 1});
    for (int c = 0; c < components; ++c)
        for (int k = 1; k <= 63; ++k) {
            scans.push_back({{c}, k, k, 0, kMaxBit});
            for (int bit = kMaxBit; bit > 0; --bit) scans.push_back({{c}, k, k, bit, bit - 1});
        }
    return scans;
}

std::vector<JpegScan> repeatedRefinements(int components, int refinements)
{
    std::vector<JpegScan> scans;
    std::vector<int> all;
    for (int c = 0; c < components; ++c) all.push_back(c);
    // DC sent whole (low 0), each component's AC band sent down to bit 1, then refinements of bit
    // 0 that take the components in turn: 3 components and 5 refinements give 0, 1, 2, 0, 1.
    scans.push_back({all, 0, 0, 0, 0});
    for (int c = 0; c < components; ++c) scans.push_back({{c}, 1, 63, 0, 1});
    for (int i = 0; i < refinements; ++i) scans.push_back({{i % components}, 1, 63, 1, 0});
    return scans;
}

std::vector<JpegScan> repeatedDcScans(int components, int repeats)
{
    std::vector<int> all;
    for (int c = 0; c < components; ++c) all.push_back(c);
    // Every scan is the same full DC first sending of all components.
    return std::vector<JpegScan>(static_cast<std::size_t>(repeats), JpegScan{all, 0, 0, 0, 0});
}

Bytes progressiveJpeg(int width, int height, int components, bool arithmetic, const std::vector<JpegScan>& scans)
{
    Bytes out{0xFF, 0xD8};
    // The first byte gives 8-bit precision and table 0; 64 ones follow.
    Bytes table{0x00};  // 8-bit quantisation table 0, all ones
    table.insert(table.end(), 64, 1);
    segment(out, 0xDB, table);
    // Precision 8, then height, width and the component count.
    Bytes frame{8};
    put16(frame, static_cast<unsigned>(height));
    put16(frame, static_cast<unsigned>(width));
    frame.push_back(static_cast<std::uint8_t>(components));
    for (int c = 0; c < components; ++c) {
        // Component ids start at 1: frame position c gets id c + 1, sampling 0x11 (1x1) and
        // quantisation table 0.
        frame.push_back(static_cast<std::uint8_t>(c + 1));
        frame.push_back(0x11);
        frame.push_back(0);
    }
    // 0xCA is progressive with arithmetic coding and 0xC2 progressive with Huffman coding;
    // arithmetic streams get no Huffman tables.
    segment(out, arithmetic ? 0xCA : 0xC2, frame);
    if (!arithmetic) segment(out, 0xC4, huffmanTables());
    // Each side is rounded up to whole 8x8 blocks: a 20x10 picture has 3 * 2 = 6 blocks in each
    // component, all components being sampled 1x1.
    long long blocksPerComponent = static_cast<long long>((width + 7) / 8) * ((height + 7) / 8);
    for (const JpegScan& scan : scans) {
        Bytes header{static_cast<std::uint8_t>(scan.components.size())};
        for (int c : scan.components) {
            header.push_back(static_cast<std::uint8_t>(c + 1));
            // 0x00 selects DC table 0 and AC table 0 for the component.
            header.push_back(0x00);
        }
        header.push_back(static_cast<std::uint8_t>(scan.first));
        header.push_back(static_cast<std::uint8_t>(scan.last));
        // The bit sent before goes in the high nibble, the bit sent down to in the low one.
        header.push_back(static_cast<std::uint8_t>(scan.high << 4 | scan.low));
        segment(out, 0xDA, header);
        // An arithmetic-coded scan gets only its header; the next marker follows at once.
        if (arithmetic) continue;
        BitWriter bits(out);
        // A scan over several components codes the blocks of each: 6 blocks per component in a
        // 3-component DC scan make 18 zero bits.
        long long blocks = blocksPerComponent * static_cast<long long>(scan.components.size());
        if (scan.first > 0) endOfBandRuns(bits, blocks);
        else
            for (long long i = 0; i < blocks; ++i) bits.put(0, 1);  // a zero difference, or a refinement bit 0
        // Pads each scan's data to a whole byte before the next marker.
        bits.finish();
    }
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

Bytes pngChunk(const std::string& type, const Bytes& data)
{
    Bytes out;
    out.reserve(12 + data.size());
    // The length counts the data only; the CRC covers type and data but not the length, hence
    // starting 4 bytes in.
    put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, out.data() + 4, static_cast<uInt>(out.size() - 4));
    put32(out, static_cast<std::uint32_t>(crc));
    return out;
}

Bytes smallPng(const std::vector<Bytes>& middle)
{
    constexpr int kSide = 16;
    Bytes out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    put32(header, kSide);
    put32(header, kSide);
    // After width and height: bit depth 8, colour type 0 (greyscale), compression 0, filter 0,
    // interlace 0.
    header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit grey, no interlace
    Bytes ihdr = pngChunk("IHDR", header);
    out.insert(out.end(), ihdr.begin(), ihdr.end());
    for (const Bytes& chunk : middle) out.insert(out.end(), chunk.begin(), chunk.end());
    Bytes rows;
    for (int y = 0; y < kSide; ++y) {
        rows.push_back(0);  // no filter
        // Pixel value x * 16 + y rises from 0 at the top left to 15 * 16 + 15 = 255, so it fits a
        // byte.
        for (int x = 0; x < kSide; ++x) rows.push_back(static_cast<std::uint8_t>(x * 16 + y));
    }
    // compressBound sizes the buffer for the worst case; compress sets size to the bytes it
    // produced, and the buffer is cut to that.
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    Bytes packed(size);
    compress(packed.data(), &size, rows.data(), static_cast<uLong>(rows.size()));
    packed.resize(size);
    Bytes idat = pngChunk("IDAT", packed);
    Bytes iend = pngChunk("IEND", {});
    out.insert(out.end(), idat.begin(), idat.end());
    out.insert(out.end(), iend.begin(), iend.end());
    return out;
}

Bytes compressedTextChunk(std::size_t inflated)
{
    // zTXt data: keyword, its zero terminator, compression method 0 (deflate), then the zlib
    // stream.
    Bytes data{'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};  // keyword, its end, deflate
    Bytes zeros(inflated, 0);
    uLongf size = compressBound(static_cast<uLong>(zeros.size()));
    Bytes packed(size);
    // A run of zeros compresses to a small fraction of its size, so the chunk is far smaller than
    // the text it inflates to.
    compress2(packed.data(), &size, zeros.data(), static_cast<uLong>(zeros.size()), Z_BEST_COMPRESSION);
    data.insert(data.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size));
    return pngChunk("zTXt", data);
}
