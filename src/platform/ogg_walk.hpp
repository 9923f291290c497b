// The walk over a sound file's Ogg pages that comes before any library sees the file, in one
// pass from its first byte to its last: every page whole and sound (its header, segment table,
// length and checksum), one logical stream at a time, a budget on the links of a chained file,
// and each link's three Vorbis headers checked, its codebooks against their budgets
// (vorbis_setup.hpp). Nothing may stand between or after the pages but one last page cut short:
// vorbisfile searches junk for pages over and over, and no encoder writes any.
#pragma once

#include <cstddef>
#include <string>

namespace kitsound {

// The most logical streams one after the other (links of a chained file) a sound may hold.
inline constexpr int kMostLinks = 64;
// The most bytes the Vorbis headers of all links may take together (vorbisfile keeps them all).
inline constexpr std::size_t kMostHeaderBytes = std::size_t{1} << 20;

struct OggWalk {
    std::size_t wholePages = 0;  // bytes from the start that are whole pages: all a decoder is given
    int links = 0;
    bool cutShort = false;  // the file ends inside a page, or before its stream's end-of-stream mark
};

// Walks the file's bytes. Returns the empty string when they are fit for vorbisfile, else why not.
std::string walkOgg(const unsigned char* bytes, std::size_t size, OggWalk& walk);

}  // namespace kitsound
