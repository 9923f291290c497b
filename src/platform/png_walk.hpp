// Inside the kit: a PNG file's chunks walked before the decoder sees it. The game needs only
// the chunks that make its pixels, so the decoder is handed a copy holding only those: the
// ancillary chunks (text, compressed text and profiles among them) never reach it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kitcore {

// Real files carry a few text chunks, a colour profile of a few KB and perhaps some metadata of
// tens of KB; the game's own carry none.
inline constexpr int kMaxPngAncillaryChunks = 64;
inline constexpr std::size_t kMaxPngAncillaryBytes = std::size_t{1} << 20;

// Checks every chunk of the PNG file (its length within the file, its check sum, IHDR first,
// IDAT chunks in one run, IEND last) and fills `kept` with the signature and the chunks that
// make the picture's pixels: IHDR, PLTE, tRNS (transparency), IDAT and IEND. Why the file is not
// to be decoded, or empty when `kept` may be.
std::string keepPngPixelChunks(const std::vector<std::uint8_t>& file, std::vector<std::uint8_t>& kept);

}  // namespace kitcore
