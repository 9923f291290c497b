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
};

const char* spoilName(Spoil spoil);

// Spoils the file in place; false (with why in error) when it cannot be done to this file,
// for example a size change in a file that is no BMP, PNG or JPEG picture.
bool spoilFile(const std::filesystem::path& file, Spoil spoil, std::uint32_t randomSeed, std::string& error);
