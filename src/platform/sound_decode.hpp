// Decoding of Ogg Vorbis sound files, shared by both backends so that a file that one of them
// refuses the other refuses too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kitsound {

struct DecodedSound {
    int channels = 0;
    long rate = 0;                   // samples per second
    std::int64_t frames = 0;         // samples per channel
    std::vector<std::int16_t> pcm;   // interleaved; empty unless asked for
    bool cutShort = false;           // the file stops before its stream's last page
};

// Reads the headers and the sample count the stream states, without decoding: channels, rate and
// frames of out (pcm stays empty). Returns the empty string on success, else why the file cannot
// be used.
std::string measureOgg(const std::string& file, DecodedSound& out);

// Decodes the whole file; keepPcm keeps the samples, otherwise only their number is counted.
// Returns the empty string on success, else why the file cannot be used.
std::string decodeOgg(const std::string& file, bool keepPcm, DecodedSound& out);

}  // namespace kitsound
