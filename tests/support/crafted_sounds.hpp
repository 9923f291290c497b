// Ogg Vorbis files built by hand for the tests of hostile sounds: the smallest stream libvorbis
// plays (8 kHz mono, one codebook, silence), with codebooks added to its setup header, chained
// many times, trailed by junk, or padded to a size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using OggBytes = std::vector<std::uint8_t>;

struct CraftedSound {
    int extraBooks = 0;              // codebooks after the one the stream needs, all alike
    std::int64_t extraEntries = 2;   // entries of each: up to 2^24 - 1
    int extraDimensions = 1;
    bool extraLookup = false;        // a lookup table of one bit for each dimension of each entry
    bool extraWholeCode = true;      // codeword lengths that make a whole prefix code; else all of
                                     // the longest length, which leaves codewords unused
    int packets = 4;                 // audio packets, each 128 samples of silence
    std::size_t packetBytes = 1;     // bytes of each (padding after the one that counts)
};

// One link: its three Vorbis headers and its audio, begun and ended on pages of the serial.
OggBytes craftSound(const CraftedSound& sound, std::uint32_t serial = 1);

// links links of the sound one after another, each with a serial of its own.
OggBytes craftChain(const CraftedSound& sound, int links);

// links copies of a one-stream file one after another, each with a serial of its own.
OggBytes chainCopies(const OggBytes& link, int links);

// The bytes with a tail of size bytes of page starts that lead nowhere: "OggS" and a page header
// whose page runs on past the next one.
OggBytes withFakePageTail(OggBytes bytes, std::size_t size);
