// Ways to spoil a data file for the bad-asset tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

enum class Spoil {
    missing,
    empty,
    cutTo1Percent,
    cutToHalf,
    headerFlipped,   // the first 16 bytes inverted (the file's signature among them)
    sizeZero,        // pictures: width and height in the header set to 0
    size65535,
    sizeHuge,        // 0x7FFFFFFF, or the largest value a 16-bit field holds
    randomBytes,     // the same length of noise
    sizeAtSideCap,   // pictures: 8192 a side, no larger than a side may be but far too many pixels
    hugeSparse,      // grown to 3 GiB with a hole, which takes no room on the disk
    // Kinds of file that are no regular file, in its place, and a file no one may read:
    folder,
    fifo,            // with no writer
    linkToDevZero,
    unreadable,      // mode 0 (scripted runs start without root's power to read anything)
};

const char* spoilName(Spoil spoil);

// The words Log.txt gives after the file's name for this spoiling; empty when any reason will do.
std::string spoilReason(Spoil spoil);

// Spoils the file in place (a link is replaced, never followed); false (with why in error) when it cannot be done to this file,
// for example a size change in a file that is no BMP, PNG or JPEG picture.
bool spoilFile(const std::filesystem::path& file, Spoil spoil, std::uint32_t randomSeed, std::string& error);
