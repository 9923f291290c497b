// A sound file decoded whole through the kit's own decoder, for tests that look at its samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WholeSound {
    std::string error;  // why the file could not be read or decoded; empty when it was
    int channels = 0;
    long rate = 0;
    std::vector<std::int16_t> pcm;  // interleaved
};

// Reads, checks and decodes the file at path (a path on disk).
WholeSound decodeWhole(const std::string& path);
