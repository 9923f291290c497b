/*
 * Reads Ogg Vorbis sound files within a per-sound and an all-sounds byte budget, checks them, and
 * decodes them from memory into interleaved 16-bit samples. loadSoundFile reads the file, has
 * measureOgg walk its pages and open it with vorbisfile, trims the bytes to whole pages and adds
 * them to the shared keptBytes total, which forgetLoadedSounds resets. openDecoder reopens those
 * kept bytes through the memory callbacks. decodeSome then hands out pieces until the end or the
 * length limit, and rewind returns to the first sample.
 */
#include "sound_decode.hpp"

#include <vorbis/codec.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "kit_core.hpp"
#include "ogg_walk.hpp"
#include "regular_file.hpp"

namespace kitsound {

namespace {

// The SDL backend converts with SDL's audio streams, which take at most 8 channels.
constexpr int kMostChannels = 8;

const char* openError(int code)
{
    switch (code) {
    case OV_EREAD: return "cannot read the file";
    case OV_ENOTVORBIS: return "not an Ogg Vorbis file";
    case OV_EVERSION: return "unsupported Vorbis version";
    case OV_EBADHEADER: return "broken Vorbis header";
    default: return "cannot open as Ogg Vorbis";
    }
}

// Why the streams of an open file cannot be played, or the empty string: every stream of a
// chained file must have the first one's channels and rate.
std::string formatError(OggVorbis_File& vf)
{
    const vorbis_info* first = ov_info(&vf, 0);
    if (first == nullptr || first->channels < 1 || first->channels > kMostChannels) return "unsupported channel count";
    if (first->rate < kLowestRate || first->rate > kHighestRate) {
        return "unsupported sample rate (" + std::to_string(first->rate) + " Hz)";
    }
    // Stream 0 is the reference, so the loop compares every later stream of a chained file against
    // it.
    for (long stream = 1; stream < ov_streams(&vf); ++stream) {
        const vorbis_info* info = ov_info(&vf, static_cast<int>(stream));
        if (info == nullptr || info->channels != first->channels) return "channel count changes inside the file";
        if (info->rate != first->rate) return "sample rate changes inside the file";
    }
    return {};
}

std::int64_t mostFrames(long rate) { return kLongestSeconds * rate; }

// A file's bytes in memory as vorbisfile reads them.
struct MemorySource {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
};

std::size_t readMemory(void* to, std::size_t size, std::size_t count, void* source)
{
    auto& from = *static_cast<MemorySource*>(source);
    if (size == 0) return 0;
    // Only whole items are copied: with size 4, count 5 and 10 bytes left, items is 2 and 8 bytes
    // move, so a trailing partial item is never read.
    std::size_t items = std::min(count, (from.size - from.at) / size);
    if (items > 0) std::memcpy(to, from.data + from.at, items * size);
    from.at += items * size;
    return items;
}

int seekMemory(void* source, ogg_int64_t offset, int whence)
{
    auto& from = *static_cast<MemorySource*>(source);
    auto size = static_cast<ogg_int64_t>(from.size);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(from.at) : size;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    // Keeps the position within 0..size: with size 100, SEEK_END and offset -30 gives 70, while
    // offset 1 is refused.
    if (offset < -base || offset > size - base) return -1;
    from.at = static_cast<std::size_t>(base + offset);
    return 0;
}

long tellMemory(void* source) { return static_cast<long>(static_cast<MemorySource*>(source)->at); }

// Opens the first size bytes and checks their channels and rate; the empty string when vf is open
// (close it with ov_clear). source must outlive vf.
std::string open(const std::vector<unsigned char>& bytes, std::size_t size, MemorySource& source, OggVorbis_File& vf)
{
    source = MemorySource{bytes.data(), std::min(size, bytes.size()), 0};
    // No close callback: the bytes belong to the caller's vector, so vorbisfile has nothing to
    // close.
    const ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
    int opened = ov_open_callbacks(&source, &vf, nullptr, 0, callbacks);
    if (opened != 0) return openError(opened);
    std::string error = formatError(vf);
    if (!error.empty()) ov_clear(&vf);
    return error;
}

std::size_t keptBytes = 0;  // of every sound loaded since the backend last let go of them all

// Reads the file unless it is larger than a sound may be or than what is left of the budget of
// all sounds together, which it then takes from.
std::string readWithinBudget(const std::string& file, std::vector<unsigned char>& bytes)
{
    // When the budget left is at least one sound's limit, the ordinary per-sound read applies;
    // otherwise the read is capped at what is left, and a too-large result is reworded to name the
    // shared budget.
    std::size_t left = kMostSoundBytesTogether - keptBytes;
    if (left >= kMostSoundBytes) return readSoundFile(file, bytes);
    std::string error = kitcore::readRegularFile(file, left, bytes);
    // rfind at position 0 is a prefix test on the error text.
    if (error.rfind("file too large", 0) == 0) {
        return "sound too large (over " + std::to_string(left) + " bytes) for what is left of the " +
               std::to_string(kMostSoundBytesTogether) + " bytes all sounds may take together";
    }
    return error;
}

}  // namespace

struct OggDecoder {
    MemorySource source;
    OggVorbis_File vf{};
    int channels = 0;
    std::int64_t decoded = 0;  // samples per channel handed out since the first
    std::int64_t most = 0;
};

void OggDecoderClose::operator()(OggDecoder* decoder) const
{
    ov_clear(&decoder->vf);
    delete decoder;
}

std::string readSoundFile(const std::string& file, std::vector<unsigned char>& bytes)
{
    return kitcore::readRegularFile(file, kMostSoundBytes, bytes);
}

std::int16_t toSample(float value)
{
    // std::clamp passes NaN through unchanged, and casting NaN to an integer is undefined, so NaN
    // becomes silence; 0.5 gives 16383 and -1 gives -32767.
    if (std::isnan(value)) return 0;
    return static_cast<std::int16_t>(std::clamp(value, -1.0f, 1.0f) * 32767.0f);
}

std::string measureOgg(const std::vector<unsigned char>& bytes, SoundFacts& facts)
{
    facts = SoundFacts{};
    OggWalk walk;
    std::string error = walkOgg(bytes.data(), bytes.size(), walk);
    if (!error.empty()) return error;
    MemorySource source;
    OggVorbis_File vf;
    // Only the whole pages found by the walk are opened, so a cut-short tail never reaches
    // vorbisfile.
    error = open(bytes, walk.wholePages, source, vf);
    if (!error.empty()) return error;
    // The total of every chained stream, in frames; negative when vorbisfile cannot tell it.
    ogg_int64_t frames = ov_pcm_total(&vf, -1);
    long rate = ov_info(&vf, 0)->rate;
    if (frames < 0) {
        error = "cannot tell the length of the sound";
    } else if (frames > mostFrames(rate)) {
        error = "longer than " + std::to_string(kLongestSeconds) + " s";
    } else {
        facts.channels = ov_info(&vf, 0)->channels;
        facts.rate = rate;
        facts.frames = frames;
        facts.cutShort = walk.cutShort;
        facts.oggBytes = walk.wholePages;
    }
    ov_clear(&vf);
    return error;
}

bool loadSoundFile(const char* gamePath, std::vector<unsigned char>& bytes, SoundFacts& facts)
{
    std::string error;
    try {
        error = readWithinBudget(kitcore::resolvePath(gamePath), bytes);
        if (error.empty()) error = measureOgg(bytes, facts);
        // Trimmed to whole pages so only the bytes that play are kept and counted against the
        // budget.
        if (error.empty()) bytes.resize(facts.oggBytes);
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    }
    if (!error.empty()) {
        kitcore::logLine("failed to load %s: %s", gamePath, error.c_str());
        bytes.clear();
        return false;
    }
    // The budget is taken from only on success; a failed load leaves keptBytes unchanged.
    keptBytes += bytes.size();
    if (facts.cutShort) kitcore::logLine("sound %s: cut short, only the part that is there plays", gamePath);
    return true;
}

void forgetLoadedSounds() { keptBytes = 0; }

OggDecoderPtr openDecoder(const std::vector<unsigned char>& bytes, const SoundFacts& facts)
{
    OggDecoderPtr decoder(new OggDecoder);
    if (!open(bytes, facts.oggBytes, decoder->source, decoder->vf).empty()) {
        // Deleted directly rather than through OggDecoderClose, which would call ov_clear on an
        // OggVorbis_File that is not open.
        delete decoder.release();
        return nullptr;
    }
    decoder->channels = ov_info(&decoder->vf, 0)->channels;
    decoder->most = mostFrames(ov_info(&decoder->vf, 0)->rate);
    return decoder;
}

long decodeSome(OggDecoder& decoder, std::int16_t* to, long frames)
{
    for (;;) {
        std::int64_t left = decoder.most - decoder.decoded;
        if (left <= 0 || frames <= 0) return 0;
        float** planes = nullptr;
        int section = 0;
        // The request is capped at the frames still allowed, so a decoder never hands out more
        // than most frames in all.
        long got = ov_read_float(&decoder.vf, &planes, static_cast<int>(std::min<std::int64_t>(frames, left)), &section);
        // OV_HOLE marks a gap in the data; reading simply continues past it.
        if (got == OV_HOLE) continue;
        // Zero is the end of the sound; any other error is reported as -1, the broken-data result.
        if (got <= 0) return got == 0 ? 0 : -1;
        // A section whose channel count differs would be laid out wrongly, so it counts as broken.
        if (ov_info(&decoder.vf, section)->channels != decoder.channels) return -1;
        auto channels = static_cast<std::size_t>(decoder.channels);
        for (std::size_t c = 0; c < channels; ++c) {
            const float* plane = planes[c];
            // Frame i of channel c lands at i*channels+c, so the caller's buffer must hold
            // frames*channels samples.
            for (long i = 0; i < got; ++i) to[static_cast<std::size_t>(i) * channels + c] = toSample(plane[i]);
        }
        decoder.decoded += got;
        return got;
    }
}

bool rewind(OggDecoder& decoder)
{
    decoder.decoded = 0;
    // The count restarts at zero so the length limit applies anew; false when the seek fails.
    return ov_pcm_seek(&decoder.vf, 0) == 0;
}

}  // namespace kitsound
