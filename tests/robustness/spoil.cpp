/*
 * Spoils a data file in place for the bad-asset tests. spoilFile itself swaps the file for a
 * folder, FIFO or link, removes it, drops its permissions or grows it sparsely. For every other
 * kind it reads the whole file, changes the bytes with spoilBytes and writes them back. Size
 * changes recognise BMP, PNG or JPEG by the first bytes and rewrite the header's width and height.
 * spoilName and spoilReason give each kind's label and the wording the log is expected to use.
 */
#include "spoil.hpp"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const Bytes& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Writes the low byte first: 0x12345678 with size 2 writes 0x78 then 0x56. It does no bounds
// check, so callers check the length first.
void putLittleEndian(Bytes& bytes, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Writes the high byte first: 0x1FFF with size 2 writes 0x1F then 0xFF.
void putBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * (size - 1 - i)));
}

// The reflected CRC-32 that PNG chunks carry, worked one bit at a time. 0u - (crc & 1u) is all
// ones when the low bit is set, so the polynomial is applied only then.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Clamps for 16-bit fields: 0x7FFFFFFF becomes 0xFFFF, while 8192 and 65535 stay as they are.
std::uint32_t fitIn16Bits(std::uint32_t value) { return value > 0xFFFF ? 0xFFFF : value; }

// The old 12-byte core header holds 16-bit sizes, every later one 32-bit sizes.
bool setBmpSize(Bytes& bytes, std::uint32_t side)
{
    // The header size sits at 14 and the width at 18; 26 bytes cover width and height in either
    // layout (18 + 4 + 4).
    if (bytes.size() < 26) return false;
    bool core = bytes[14] == 12 && bytes[15] == 0 && bytes[16] == 0 && bytes[17] == 0;
    int size = core ? 2 : 4;
    std::uint32_t value = core ? fitIn16Bits(side) : side;
    putLittleEndian(bytes, 18, value, size);
    // The height follows the width, at 20 in a core header and at 22 otherwise.
    putLittleEndian(bytes, 18 + static_cast<std::size_t>(size), value, size);
    return true;
}

// The sizes stand in the IHDR chunk; its check sum is made anew so that the decoder believes them.
bool setPngSize(Bytes& bytes, std::uint32_t side)
{
    // 8 signature bytes, then length and type put IHDR's width at 16 and height at 20. Its 13 data
    // bytes and check sum end at 33.
    if (bytes.size() < 33) return false;
    putBigEndian(bytes, 16, side, 4);
    putBigEndian(bytes, 20, side, 4);
    // The check sum covers the chunk type and data, 4 + 13 = 17 bytes from offset 12, and is
    // stored right after them at 29.
    putBigEndian(bytes, 29, crc32(bytes.data() + 12, 17), 4);
    return true;
}

// Walks the segments up to the first frame header (SOF0 to SOF15, not DHT, JPG or DAC).
bool setJpegSize(Bytes& bytes, std::uint32_t side)
{
    // Skips the 2-byte start-of-image marker.
    std::size_t at = 2;
    // at + 9 bytes are enough to hold a frame header's marker, length, precision, height and
    // width; parsing stops at any byte that is not a marker.
    while (at + 9 <= bytes.size() && bytes[at] == 0xFF) {
        unsigned marker = bytes[at + 1];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // In a frame header the precision byte at at + 4 is followed by the height at at + 5
            // and the width at at + 7.
            putBigEndian(bytes, at + 5, fitIn16Bits(side), 2);
            putBigEndian(bytes, at + 7, fitIn16Bits(side), 2);
            return true;
        }
        // A segment's length counts its own two bytes but not the marker: an APP0 at 2 with length
        // 16 puts the next marker at 20.
        at += 2 + (static_cast<std::size_t>(bytes[at + 2]) << 8 | bytes[at + 3]);
    }
    return false;
}

bool setPictureSize(Bytes& bytes, std::uint32_t side)
{
    // Only these three signatures are recognised; any other file makes a size spoil fail.
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return setBmpSize(bytes, side);
    if (bytes.size() >= 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G')
        return setPngSize(bytes, side);
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8) return setJpegSize(bytes, side);
    return false;
}

// Spoils the bytes of a file the way that changes only what it holds.
bool spoilBytes(Bytes& bytes, Spoil spoil, std::uint32_t randomSeed, std::string& error)
{
    switch (spoil) {
    case Spoil::empty: bytes.clear(); break;
    // Integer division: 1000 bytes become 10, and a file under 100 bytes becomes empty.
    case Spoil::cutTo1Percent: bytes.resize(bytes.size() / 100); break;
    case Spoil::cutToHalf: bytes.resize(bytes.size() / 2); break;
    case Spoil::headerFlipped:
        // Files shorter than 16 bytes have all of their bytes inverted.
        for (std::size_t i = 0; i < bytes.size() && i < 16; ++i) bytes[i] = static_cast<std::uint8_t>(~bytes[i]);
        break;
    case Spoil::sizeZero:
    case Spoil::size65535:
    case Spoil::sizeHuge:
    case Spoil::sizeAtSideCap: {
        std::uint32_t side = spoil == Spoil::sizeZero ? 0 : spoil == Spoil::size65535 ? 65535 : spoil == Spoil::sizeHuge ? 0x7FFFFFFF : 8192;
        if (!setPictureSize(bytes, side)) {
            error = "no picture header to change";
            return false;
        }
        break;
    }
    case Spoil::randomBytes: {
        // The same seed always gives the same noise, and the length does not change.
        std::mt19937 generator(randomSeed);
        for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(generator());
        break;
    }
    // Any other kind leaves the bytes as read and still counts as done.
    default: break;
    }
    return true;
}

}  // namespace

const char* spoilName(Spoil spoil)
{
    switch (spoil) {
    case Spoil::missing: return "missing";
    case Spoil::empty: return "0 bytes";
    case Spoil::cutTo1Percent: return "cut to 1%";
    case Spoil::cutToHalf: return "cut to 50%";
    case Spoil::headerFlipped: return "header bytes flipped";
    case Spoil::sizeZero: return "size 0";
    case Spoil::size65535: return "size 65535";
    case Spoil::sizeHuge: return "size 0x7FFFFFFF";
    case Spoil::randomBytes: return "random bytes";
    case Spoil::sizeAtSideCap: return "size 8192";
    case Spoil::hugeSparse: return "3 GiB sparse";
    case Spoil::folder: return "a folder";
    case Spoil::fifo: return "a FIFO";
    case Spoil::linkToDevZero: return "a link to /dev/zero";
    case Spoil::unreadable: return "unreadable";
    }
    // Reached only for a value outside the listed kinds.
    return "?";
}

std::string spoilReason(Spoil spoil)
{
    switch (spoil) {
    case Spoil::sizeAtSideCap: return "picture too large";
    case Spoil::hugeSparse: return "file too large";
    case Spoil::folder:
    case Spoil::fifo:
    case Spoil::linkToDevZero: return "not a regular file";
    case Spoil::unreadable: return "Permission denied";
    default: return {};
    }
}

bool spoilFile(const fs::path& file, Spoil spoil, std::uint32_t randomSeed, std::string& error)
{
    // Removing a file that is not there counts as a failure, not as already done.
    if (spoil == Spoil::missing) {
        if (fs::remove(file)) return true;
        error = "no such file";
        return false;
    }
    // The non-throwing overloads below report through failure, which decides the result at the
    // end.
    std::error_code failure;
    switch (spoil) {
    case Spoil::folder:
        // A failed remove leaves failure set and skips making the folder.
        if (fs::remove(file, failure)) fs::create_directory(file, failure);
        break;
    case Spoil::fifo:
        // mkfifo reports through errno, which is turned into failure here.
        if (fs::remove(file, failure) && mkfifo(file.c_str(), 0644) != 0) failure = std::error_code(errno, std::generic_category());
        break;
    case Spoil::linkToDevZero:
        // The file is replaced by a link to /dev/zero, which reads as endless zero bytes.
        if (fs::remove(file, failure)) fs::create_symlink("/dev/zero", file, failure);
        break;
    case Spoil::unreadable:
        // Mode 0: no one but a process with root's power can read the file.
        fs::permissions(file, fs::perms::none, failure);
        break;
    case Spoil::hugeSparse:
        // 3 << 30 is 3 GiB; the added length is a hole that takes no room on the disk.
        fs::resize_file(file, std::uintmax_t{3} << 30, failure);
        break;
    default: {
        Bytes bytes = readBytes(file);
        if (!spoilBytes(bytes, spoil, randomSeed, error)) return false;
        // writeBytes truncates the file before writing, so shortened bytes leave nothing behind.
        writeBytes(file, bytes);
        return true;
    }
    }
    if (failure) error = failure.message();
    return !failure;
}
