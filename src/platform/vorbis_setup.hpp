// The Vorbis headers of a sound, checked before libvorbis reads them: the identification header's
// format, and the codebooks of the setup header counted against a budget. libvorbis builds a table
// for every entry a codebook declares, from a few bits of the file, and puts one of them on the
// stack when it builds a decoder, so the budget is checked on the declared sizes first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kitsound {

// The most entries one codebook may declare, and all codebooks of a file together.
inline constexpr std::int64_t kMostBookEntries = 65536;
inline constexpr std::int64_t kMostEntries = 262144;
// The most values (entries times dimensions) the lookup table of one codebook may unpack to, and
// all lookup tables of a file together.
inline constexpr std::int64_t kMostBookValues = 524288;
inline constexpr std::int64_t kMostValues = 1048576;

// What the codebooks of a file have declared so far, over all its streams.
struct CodebookTally {
    std::int64_t entries = 0;
    std::int64_t values = 0;
};

// Checks an identification header packet. Returns the empty string when it is one, else why not.
std::string checkIdentification(const unsigned char* packet, std::size_t size);

// Walks the codebooks of a setup header packet, adding them to tally. Returns the empty string
// when each is well formed and within the budgets, else why not.
std::string checkSetup(const unsigned char* packet, std::size_t size, CodebookTally& tally);

}  // namespace kitsound
