// Reading and decoding Ogg Vorbis sound files, shared by both backends so that a file that one of
// them refuses the other refuses too: every check on a file is made here, when it is loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kitsound {

// The most bytes a sound file may hold: far above any game's music, small enough that reading a
// file whole never strains the memory.
inline constexpr std::size_t kMostSoundBytes = std::size_t{64} << 20;

// The sample rates a sound may have: those Vorbis encoders offer, well inside what SDL's
// conversion to the device's rate takes.
inline constexpr long kLowestRate = 8000;
inline constexpr long kHighestRate = 192000;

// The longest a sound may last; decoding stops there even when the file holds more than it states.
inline constexpr std::int64_t kLongestSeconds = 3600;

// The most bytes all sounds loaded may take together: the game keeps every sound's file whole.
inline constexpr std::size_t kMostSoundBytesTogether = std::size_t{128} << 20;

struct SoundFacts {
    int channels = 0;
    long rate = 0;            // samples per second
    std::int64_t frames = 0;  // samples per channel the file states
    bool cutShort = false;    // the file stops before its stream's last page
    std::size_t oggBytes = 0; // the file's first bytes that are whole pages: all a decoder is given
};

// Reads the sound file at file (resolved; empty means none) whole into bytes: only a regular file
// of at most kMostSoundBytes. Returns the empty string on success, else why not.
std::string readSoundFile(const std::string& file, std::vector<unsigned char>& bytes);

// Walks the file's pages and Vorbis headers (ogg_walk.hpp), then reads the headers and the sample
// count the stream states, without decoding, and checks that the sound can be played: its
// channels, rate and length. Returns the empty string on success, else why the file cannot be used.
std::string measureOgg(const std::vector<unsigned char>& bytes, SoundFacts& facts);

// Finds, reads and measures the sound file a game path names, as both backends load it, and
// counts its bytes against kMostSoundBytesTogether: false when it cannot be used, with why in
// Log.txt; a file cut short is named there too. bytes keep only the whole pages.
bool loadSoundFile(const char* gamePath, std::vector<unsigned char>& bytes, SoundFacts& facts);

// Forgets the bytes of every sound loaded so far, when a backend lets go of all its sounds.
void forgetLoadedSounds();

// One decoded sample as a 16-bit one: clamped, and silence for a sample that is not a number.
std::int16_t toSample(float value);

// One pass of decoding through a sound file's bytes.
struct OggDecoder;
struct OggDecoderClose {
    void operator()(OggDecoder* decoder) const;
};
using OggDecoderPtr = std::unique_ptr<OggDecoder, OggDecoderClose>;

// A decoder over the bytes of a file that measureOgg accepted with these facts; the bytes' storage
// must outlive it. Null when it cannot be opened. The library builds its decoding state at the
// first rewind or decodeSome, where a stream it cannot be built from fails.
OggDecoderPtr openDecoder(const std::vector<unsigned char>& bytes, const SoundFacts& facts);

// Decodes up to frames more samples per channel into to, 16-bit and interleaved in the file's
// channels: how many, 0 at the end of the sound (at the latest after kLongestSeconds), or -1 when
// the data are broken. A gap in the data is skipped, as a player does.
long decodeSome(OggDecoder& decoder, std::int16_t* to, long frames);

// Sets the decoder back to the sound's first sample; false when it cannot.
bool rewind(OggDecoder& decoder);

}  // namespace kitsound
