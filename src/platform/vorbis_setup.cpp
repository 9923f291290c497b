#include "vorbis_setup.hpp"

#include <cmath>
#include <cstring>

namespace kitsound {

namespace {

constexpr std::size_t kPacketTypeSize = 7;  // the type byte and "vorbis"

bool isHeader(const unsigned char* packet, std::size_t size, unsigned char type)
{
    return size >= kPacketTypeSize && packet[0] == type && std::memcmp(packet + 1, "vorbis", 6) == 0;
}

// Reads a packet's bits as Vorbis packs them: each field from the lowest bit of the next byte up.
class BitReader {
public:
    BitReader(const unsigned char* bytes, std::size_t size) : bytes_(bytes), bits_(std::uint64_t{size} * 8) {}

    // The next count (0 to 32) bits as a number; -1 once the packet has run out.
    std::int64_t read(int count)
    {
        if (bits_ - at_ < static_cast<std::uint64_t>(count)) {
            at_ = bits_;
            return -1;
        }
        std::int64_t value = 0;
        for (int i = 0; i < count; ++i, ++at_) {
            value |= static_cast<std::int64_t>((bytes_[at_ / 8] >> (at_ % 8)) & 1u) << i;
        }
        return value;
    }

    // Passes over count bits; false when the packet holds fewer.
    bool skip(std::uint64_t count)
    {
        if (bits_ - at_ < count) return false;
        at_ += count;
        return true;
    }

private:
    const unsigned char* bytes_;
    std::uint64_t bits_;
    std::uint64_t at_ = 0;
};

// The bits needed to write value (0 for 0), as Vorbis counts them.
int bitsOf(std::int64_t value)
{
    int bits = 0;
    for (; value > 0; value >>= 1) ++bits;
    return bits;
}

// The values a lookup table of type 1 holds: the largest count whose dimensions-th power is at
// most entries, as libvorbis computes it.
std::int64_t latticeValues(std::int64_t entries, std::int64_t dimensions)
{
    auto power = [dimensions, entries](std::int64_t base) {
        std::int64_t product = 1;
        for (std::int64_t i = 0; i < dimensions && product <= entries; ++i) product *= base;
        return product;
    };
    auto values = static_cast<std::int64_t>(std::floor(std::pow(static_cast<double>(entries), 1.0 / static_cast<double>(dimensions))));
    while (values > 0 && power(values) > entries) --values;
    while (power(values + 1) <= entries) ++values;
    return values;
}

const char* const kCutShort = "Vorbis setup header cut short";

// The codewords a codebook's lengths give, as libvorbis builds its decoder from them.
struct CodeTally {
    std::int64_t used = 0;        // entries with a codeword
    std::int64_t soleLength = 0;  // the length of the first one
    std::uint64_t space = 0;      // the share of all codewords they take, in units of 2^-32
};

void addCodewords(CodeTally& code, std::int64_t count, std::int64_t length)
{
    if (count == 0) return;
    if (code.used == 0) code.soleLength = length;
    code.used += count;
    code.space += static_cast<std::uint64_t>(count) << (32 - length);
}

// libvorbis builds a codebook's decoder only from lengths that make a whole prefix code (or from
// one codeword of length 1). When it cannot, the decoder is left half made, with books of no
// dimensions, and a later start of it divides by zero: such a book is refused up front.
bool isWholeCode(const CodeTally& code)
{
    return code.used == 0 || code.space == std::uint64_t{1} << 32 || (code.used == 1 && code.soleLength == 1);
}

// The codeword lengths of a codebook: each entry's, or runs of entries of one length.
std::string readLengths(BitReader& bits, std::int64_t entries, CodeTally& code)
{
    std::int64_t ordered = bits.read(1);
    if (ordered < 0) return kCutShort;
    if (ordered == 0) {
        std::int64_t sparse = bits.read(1);
        if (sparse < 0) return kCutShort;
        for (std::int64_t entry = 0; entry < entries; ++entry) {
            std::int64_t used = sparse == 1 ? bits.read(1) : 1;
            if (used < 0) return kCutShort;
            if (used == 0) continue;
            std::int64_t length = bits.read(5);
            if (length < 0) return kCutShort;
            addCodewords(code, 1, length + 1);
        }
        return {};
    }
    std::int64_t length = bits.read(5);
    if (length < 0) return kCutShort;
    for (std::int64_t entry = 0; entry < entries; ++length) {
        std::int64_t run = bits.read(bitsOf(entries - entry));
        if (run < 0) return kCutShort;
        if (run > entries - entry || length >= 32) return "broken Vorbis codebook";
        addCodewords(code, run, length + 1);
        entry += run;
    }
    return {};
}

// One codebook: its sizes against the budgets, then past its lengths and lookup table.
std::string checkCodebook(BitReader& bits, CodebookTally& tally)
{
    constexpr std::int64_t kSync = 0x564342;
    std::int64_t sync = bits.read(24);
    std::int64_t dimensions = bits.read(16);
    std::int64_t entries = bits.read(24);
    if (entries < 0) return kCutShort;
    if (sync != kSync) return "broken Vorbis codebook";
    // libvorbis divides by a codebook's dimensions when it decodes with it.
    if (dimensions == 0) return "a Vorbis codebook without dimensions";
    if (entries > kMostBookEntries) {
        return "a Vorbis codebook of " + std::to_string(entries) + " entries (at most " +
               std::to_string(kMostBookEntries) + ")";
    }
    tally.entries += entries;
    if (tally.entries > kMostEntries) {
        return "Vorbis codebooks of more than " + std::to_string(kMostEntries) + " entries together";
    }
    CodeTally code;
    std::string error = readLengths(bits, entries, code);
    if (!error.empty()) return error;
    if (!isWholeCode(code)) return "a Vorbis codebook whose codeword lengths make no whole code";

    std::int64_t lookup = bits.read(4);
    if (lookup < 0) return kCutShort;
    if (lookup == 0) return {};
    if (lookup > 2) return "broken Vorbis codebook";
    // Whatever the type, libvorbis unpacks the table to a value for each dimension of each entry.
    std::int64_t values = entries * dimensions;
    if (values > kMostBookValues) {
        return "a Vorbis codebook of " + std::to_string(values) + " values (at most " + std::to_string(kMostBookValues) +
               ")";
    }
    tally.values += values;
    if (tally.values > kMostValues) {
        return "Vorbis codebooks of more than " + std::to_string(kMostValues) + " values together";
    }
    bits.read(32);  // the least value
    bits.read(32);  // the step between values
    std::int64_t valueBits = bits.read(4);
    if (bits.read(1) < 0) return kCutShort;  // whether the values add up along a dimension
    std::int64_t stored = lookup == 1 ? latticeValues(entries, dimensions) : values;
    if (!bits.skip(static_cast<std::uint64_t>(stored) * static_cast<std::uint64_t>(valueBits + 1))) return kCutShort;
    return {};
}

}  // namespace

std::string checkIdentification(const unsigned char* packet, std::size_t size)
{
    constexpr std::size_t kSize = 30;
    if (!isHeader(packet, size, 1) || size < kSize) return "not an Ogg Vorbis file";
    return {};
}

std::string checkSetup(const unsigned char* packet, std::size_t size, CodebookTally& tally)
{
    if (!isHeader(packet, size, 5)) return "no Vorbis setup header";
    BitReader bits(packet + kPacketTypeSize, size - kPacketTypeSize);
    std::int64_t books = bits.read(8);
    if (books < 0) return kCutShort;
    for (std::int64_t book = 0; book <= books; ++book) {
        std::string error = checkCodebook(bits, tally);
        if (!error.empty()) return error;
    }
    return {};
}

}  // namespace kitsound
