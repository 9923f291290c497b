// Decoding of Ogg Vorbis sound files, shared by both backends so that a file that one of them
// refuses the other refuses too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kitsound {

// The most bytes a sound file may hold: far above any game's music, small enough that reading a
// file whole never strains the memory.
inline constexpr std::size_t kMostSoundBytes = std::size_t{64} << 20;

struct DecodedSound {
    int channels = 0;
    long rate = 0;                   // samples per second
    std::int64_t frames = 0;         // samples per channel
    std::vector<std::int16_t> pcm;   // interleaved; filled by decodeOgg only
    bool cutShort = false;           // the file stops before its stream's last page
};

// Reads the sound file at file (resolved; empty means none) whole into bytes: only a regular file
// of at most kMostSoundBytes. Returns the empty string on success, else why not.
std::string readSoundFile(const std::string& file, std::vector<unsigned char>& bytes);

// Finds, reads and measures the sound file a game path names, as both backends load it: false
// when it cannot be used, with why in Log.txt; a file cut short is named there too.
bool loadSoundFile(const char* gamePath, std::vector<unsigned char>& bytes, DecodedSound& measured);

// Reads the headers and the sample count the stream states, without decoding: channels, rate and
// frames of out (pcm stays empty). Returns the empty string on success, else why the file cannot
// be used.
std::string measureOgg(const std::vector<unsigned char>& bytes, DecodedSound& out);

// Decodes the whole file into out. Returns the empty string on success, else why the file cannot
// be used.
std::string decodeOgg(const std::vector<unsigned char>& bytes, DecodedSound& out);

}  // namespace kitsound
