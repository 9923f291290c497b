// Inside the kit: a JPEG file's markers and segments walked from its start to its end-of-image
// marker before any decoder sees it, so that a file whose scans would make the decoder walk
// every block of the picture thousands of times is refused up front.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kitcore {

// The game's own JPEGs are baseline, one scan each; a progressive file from an ordinary encoder
// has about ten. Every scan walks its blocks, so the scans are counted, and so are the blocks
// they walk together (a 2048x2048 picture in colour has 196,608 blocks).
inline constexpr int kMaxJpegScans = 64;
inline constexpr long long kMaxJpegScanBlocks = 4'000'000;

// Why the JPEG file is not to be decoded, or empty when it may be. One pass over the bytes: the
// entropy-coded data of each scan is skipped to the next marker. A file that ends before its
// end-of-image marker is let through, as the decoder fills in what is missing.
std::string jpegWalkProblem(const std::vector<std::uint8_t>& file);

}  // namespace kitcore
