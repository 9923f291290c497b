#include "crafted_sounds.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "ogg_pages.hpp"

namespace {

constexpr long kRate = 8000;
constexpr std::int64_t kSamplesAPacket = 128;  // both block sizes are 256

// Bits as Vorbis packs them: each field from the lowest bit of the next byte up.
class BitWriter {
public:
    void put(std::uint64_t value, int count)
    {
        for (int i = 0; i < count; ++i, ++bits_) {
            if (bits_ % 8 == 0) bytes_.push_back(0);
            if (((value >> i) & 1u) != 0) bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | 1u << (bits_ % 8));
        }
    }
    OggBytes take() { return std::move(bytes_); }

private:
    OggBytes bytes_;
    std::size_t bits_ = 0;
};

void putBytes(OggBytes& to, const char* text, std::size_t size) { to.insert(to.end(), text, text + size); }

void putLittleEndian(OggBytes& to, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i) to.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

OggBytes identification()
{
    OggBytes packet{1};
    putBytes(packet, "vorbis", 6);
    putLittleEndian(packet, 0, 4);      // version
    packet.push_back(1);                // channels
    putLittleEndian(packet, kRate, 4);
    for (int rate = 0; rate < 3; ++rate) putLittleEndian(packet, 0, 4);  // bit rates
    packet.push_back(0x88);             // block sizes 2^8 and 2^8
    packet.push_back(1);                // framing
    return packet;
}

OggBytes comment()
{
    OggBytes packet{3};
    putBytes(packet, "vorbis", 6);
    putLittleEndian(packet, 0, 4);  // vendor
    putLittleEndian(packet, 0, 4);  // comments
    packet.push_back(1);
    return packet;
}

int bitsOf(std::int64_t value)
{
    int bits = 0;
    for (; value > 0; value >>= 1) ++bits;
    return bits;
}

// A codebook of a whole code tree (libvorbis refuses any other), with no lookup table: of its
// entries, those that do not fill the longest length's leaves take one bit less; with a lookup
// table of zeros or none.
void putCodebook(BitWriter& bits, std::int64_t entries, int dimensions, bool lookup, bool wholeCode)
{
    bits.put(0x564342, 24);
    bits.put(static_cast<std::uint64_t>(dimensions), 16);
    bits.put(static_cast<std::uint64_t>(entries), 24);
    bits.put(1, 1);  // ordered: runs of entries of one length, each one bit longer
    int longest = std::max(bitsOf(entries - 1), 1);
    std::int64_t shorter = wholeCode ? (std::int64_t{1} << longest) - entries : 0;
    if (shorter > 0) {
        bits.put(static_cast<std::uint64_t>(longest - 2), 5);
        bits.put(static_cast<std::uint64_t>(shorter), bitsOf(entries));
    } else {
        bits.put(static_cast<std::uint64_t>(longest - 1), 5);
    }
    bits.put(static_cast<std::uint64_t>(entries - shorter), bitsOf(entries - shorter));
    if (!lookup) {
        bits.put(0, 4);
        return;
    }
    bits.put(2, 4);   // a value for each dimension of each entry,
    bits.put(0, 32);  // from 0
    bits.put(0, 32);  // in steps of 0,
    bits.put(0, 4);   // one bit each,
    bits.put(0, 1);   // not added up
    for (std::int64_t value = 0; value < entries * dimensions; ++value) bits.put(0, 1);
}

// One codebook of two entries with a lookup table, a floor of type 1 without partitions, a
// residue without stages, one mapping and one mode; then the extra codebooks' place is after
// the first.
OggBytes setup(const CraftedSound& sound)
{
    BitWriter bits;
    bits.put(5, 8);
    for (char letter : std::string_view("vorbis")) bits.put(static_cast<std::uint8_t>(letter), 8);
    bits.put(static_cast<std::uint64_t>(sound.extraBooks), 8);  // books - 1
    // Book 0: two entries of length 1, a lookup table of two one-bit values.
    bits.put(0x564342, 24);
    bits.put(1, 16);
    bits.put(2, 24);
    bits.put(0, 1);
    bits.put(0, 1);
    bits.put(0, 5);
    bits.put(0, 5);
    bits.put(1, 4);
    bits.put(0, 32);
    bits.put(0, 32);
    bits.put(0, 4);
    bits.put(0, 1);
    bits.put(0b10, 2);
    for (int book = 0; book < sound.extraBooks; ++book) putCodebook(bits, sound.extraEntries, sound.extraDimensions, sound.extraLookup, sound.extraWholeCode);
    bits.put(0, 6);   // one time-domain transform,
    bits.put(0, 16);  // of type 0
    bits.put(0, 6);   // one floor,
    bits.put(1, 16);  // of type 1,
    bits.put(0, 5);   // without partitions,
    bits.put(0, 2);   // multiplier 1,
    bits.put(4, 4);   // 4 bits to a position
    bits.put(0, 6);   // one residue,
    bits.put(0, 16);  // of type 0,
    bits.put(0, 24);  // from 0
    bits.put(0, 24);  // to 0,
    bits.put(0, 24);  // grouping 1,
    bits.put(0, 6);   // one partition,
    bits.put(0, 8);   // classified by book 0,
    bits.put(0, 3);   // with no stages
    bits.put(0, 1);
    bits.put(0, 6);   // one mapping,
    bits.put(0, 16);  // of type 0,
    bits.put(0, 1);   // one submap,
    bits.put(0, 1);   // no coupling,
    bits.put(0, 2);
    bits.put(0, 8);   // submap 0: time,
    bits.put(0, 8);   // floor 0,
    bits.put(0, 8);   // residue 0
    bits.put(0, 6);   // one mode,
    bits.put(0, 1);   // short blocks,
    bits.put(0, 16);
    bits.put(0, 16);
    bits.put(0, 8);   // mapping 0
    bits.put(1, 1);   // framing
    return bits.take();
}

// Writes packets as pages of the serial: each header on a page of its own, the audio packets as
// many to a page as fit; granules count the samples each page's last packet completes.
class PageWriter {
public:
    PageWriter(OggBytes& out, std::uint32_t serial) : out_(out), serial_(serial) {}

    // A packet too long for one page goes on over the next ones, which no packet ends on.
    void add(const OggBytes& packet)
    {
        std::size_t segments = packet.size() / 255 + 1;
        if (lacing_.size() + segments > 255) flush(false);
        for (std::size_t segment = 0; segment < segments; ++segment) {
            if (lacing_.size() == 255) {
                write(false, -1);
                continued_ = true;
            }
            std::size_t from = segment * 255;
            std::size_t length = std::min<std::size_t>(255, packet.size() - from);
            lacing_.push_back(static_cast<std::uint8_t>(length));
            body_.insert(body_.end(), packet.begin() + static_cast<std::ptrdiff_t>(from),
                         packet.begin() + static_cast<std::ptrdiff_t>(from + length));
        }
    }

    void flush(bool last, std::int64_t granule = -1)
    {
        if (lacing_.empty()) return;
        if (granule >= 0) granule_ = granule;
        write(last, granule_);
        continued_ = false;
    }

private:
    void write(bool last, std::int64_t granule)
    {
        std::size_t at = out_.size();
        putBytes(out_, "OggS", 4);
        out_.push_back(0);
        out_.push_back(static_cast<std::uint8_t>((continued_ ? 0x01 : 0) | (sequence_ == 0 ? 0x02 : 0) | (last ? 0x04 : 0)));
        putLittleEndian(out_, static_cast<std::uint64_t>(granule), 8);
        putLittleEndian(out_, serial_, 4);
        putLittleEndian(out_, sequence_++, 4);
        putLittleEndian(out_, 0, 4);
        out_.push_back(static_cast<std::uint8_t>(lacing_.size()));
        out_.insert(out_.end(), lacing_.begin(), lacing_.end());
        out_.insert(out_.end(), body_.begin(), body_.end());
        mendOggChecksums(out_.data() + at, out_.size() - at);
        lacing_.clear();
        body_.clear();
    }

    OggBytes& out_;
    std::uint32_t serial_;
    std::uint32_t sequence_ = 0;
    std::int64_t granule_ = 0;
    bool continued_ = false;  // the next page goes on with a packet begun on the one before
    std::vector<std::uint8_t> lacing_;
    OggBytes body_;
};

}  // namespace

OggBytes craftSound(const CraftedSound& sound, std::uint32_t serial)
{
    OggBytes out;
    PageWriter pages(out, serial);
    pages.add(identification());
    pages.flush(false, 0);
    pages.add(comment());
    pages.add(setup(sound));
    pages.flush(false, 0);
    // A packet of type 0 whose floor is unused: silence; the bytes after its first are padding.
    OggBytes audio(std::max<std::size_t>(sound.packetBytes, 1), 0);
    for (int packet = 0; packet < sound.packets; ++packet) {
        pages.add(audio);
        if (packet + 1 == sound.packets) pages.flush(true, packet * kSamplesAPacket);
        else if (audio.size() > 255) pages.flush(false, packet * kSamplesAPacket);
    }
    return out;
}

OggBytes craftChain(const CraftedSound& sound, int links)
{
    OggBytes out;
    for (int link = 0; link < links; ++link) {
        OggBytes one = craftSound(sound, static_cast<std::uint32_t>(link + 1));
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

OggBytes chainCopies(const OggBytes& link, int links)
{
    constexpr std::size_t kSerialAt = 14;
    std::vector<std::size_t> pages = oggPageStarts(link.data(), link.size());
    OggBytes out;
    out.reserve(link.size() * static_cast<std::size_t>(links));
    for (int copy = 0; copy < links; ++copy) {
        std::size_t at = out.size();
        out.insert(out.end(), link.begin(), link.end());
        for (std::size_t page : pages) {
            for (std::size_t i = 0; i < 4; ++i) out[at + page + kSerialAt + i] = static_cast<std::uint8_t>((copy + 1) >> (8 * i));
        }
        mendOggChecksums(out.data() + at, link.size());
    }
    return out;
}

OggBytes withFakePageTail(OggBytes bytes, std::size_t size)
{
    // A header of version 0, no flags and one segment of 255 bytes: a page of 283 bytes, while
    // the next fake start comes after 32.
    static const std::uint8_t kFake[32] = {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0,
                                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 255, 0, 0, 0, 0};
    for (std::size_t i = 0; i < size; ++i) bytes.push_back(kFake[i % sizeof kFake]);
    return bytes;
}
