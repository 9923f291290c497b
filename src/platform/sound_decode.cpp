#include "sound_decode.hpp"

#include <vorbis/codec.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "decode_trap.hpp"
#include "kit_core.hpp"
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
    if (offset < -base || offset > size - base) return -1;
    from.at = static_cast<std::size_t>(base + offset);
    return 0;
}

long tellMemory(void* source) { return static_cast<long>(static_cast<MemorySource*>(source)->at); }

// Opens the bytes and checks their channels and rate; the empty string when vf is open (close it
// with ov_clear). source must outlive vf.
std::string open(const std::vector<unsigned char>& bytes, MemorySource& source, OggVorbis_File& vf)
{
    source = MemorySource{bytes.data(), bytes.size(), 0};
    const ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
    int opened = ov_open_callbacks(&source, &vf, nullptr, 0, callbacks);
    if (opened != 0) return openError(opened);
    std::string error = formatError(vf);
    if (!error.empty()) ov_clear(&vf);
    return error;
}

// Whether the file's last Ogg page is missing its end-of-stream mark: a file cut short plays the
// part that is there, and this is the only sign that the rest is gone.
bool endsBeforeItsLastPage(const std::vector<unsigned char>& bytes)
{
    constexpr std::size_t kTail = 65536 + 282;  // the longest Ogg page and then some
    constexpr std::size_t kFlagsAt = 5;
    constexpr unsigned char kEndOfStream = 0x04;
    std::size_t first = bytes.size() > kTail ? bytes.size() - kTail : 0;
    for (std::size_t at = bytes.size(); at-- > first;) {
        if (at + kFlagsAt < bytes.size() && std::memcmp(&bytes[at], "OggS", 4) == 0) {
            return (bytes[at + kFlagsAt] & kEndOfStream) == 0;
        }
    }
    return true;
}

std::int16_t toSample(float value) { return static_cast<std::int16_t>(std::clamp(value, -1.0f, 1.0f) * 32767.0f); }

}  // namespace

struct OggDecoder {
    MemorySource source;
    OggVorbis_File vf{};
    int channels = 0;
    std::int64_t decoded = 0;  // samples per channel handed out since the first
    std::int64_t most = 0;
    bool trapped = false;      // a call into it trapped: its state is unknown, it is never used again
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

std::string measureOgg(const std::vector<unsigned char>& bytes, SoundFacts& facts)
{
    facts = SoundFacts{};
    MemorySource source;
    OggVorbis_File vf;
    std::string error = open(bytes, source, vf);
    if (!error.empty()) return error;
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
        facts.cutShort = endsBeforeItsLastPage(bytes);
    }
    ov_clear(&vf);
    return error;
}

bool loadSoundFile(const char* gamePath, std::vector<unsigned char>& bytes, SoundFacts& facts)
{
    std::string error;
    try {
        error = readSoundFile(kitcore::resolvePath(gamePath), bytes);
        if (error.empty()) error = measureOgg(bytes, facts);
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    }
    if (!error.empty()) {
        kitcore::logLine("failed to load %s: %s", gamePath, error.c_str());
        bytes.clear();
        return false;
    }
    if (facts.cutShort) kitcore::logLine("sound %s: cut short, only the part that is there plays", gamePath);
    return true;
}

OggDecoderPtr openDecoder(const std::vector<unsigned char>& bytes)
{
    catchDecodeTraps();
    OggDecoderPtr decoder(new OggDecoder);
    if (!open(bytes, decoder->source, decoder->vf).empty()) {
        delete decoder.release();
        return nullptr;
    }
    decoder->channels = ov_info(&decoder->vf, 0)->channels;
    decoder->most = mostFrames(ov_info(&decoder->vf, 0)->rate);
    return decoder;
}

namespace {

struct ReadRequest {
    OggDecoder* decoder;
    std::int16_t* to;
    long frames;
};

long readSome(void* context)
{
    const ReadRequest& request = *static_cast<ReadRequest*>(context);
    OggDecoder& decoder = *request.decoder;
    for (;;) {
        std::int64_t left = decoder.most - decoder.decoded;
        if (left <= 0 || request.frames <= 0) return 0;
        float** planes = nullptr;
        int section = 0;
        long got = ov_read_float(&decoder.vf, &planes, static_cast<int>(std::min<std::int64_t>(request.frames, left)), &section);
        if (got == OV_HOLE) continue;
        if (got <= 0) return got == 0 ? 0 : -1;
        if (ov_info(&decoder.vf, section)->channels != decoder.channels) return -1;
        auto channels = static_cast<std::size_t>(decoder.channels);
        for (std::size_t c = 0; c < channels; ++c) {
            const float* plane = planes[c];
            for (long i = 0; i < got; ++i) request.to[static_cast<std::size_t>(i) * channels + c] = toSample(plane[i]);
        }
        decoder.decoded += got;
        return got;
    }
}

long seekToStart(void* context) { return ov_pcm_seek(&static_cast<OggDecoder*>(context)->vf, 0); }

}  // namespace

long decodeSome(OggDecoder& decoder, std::int16_t* to, long frames)
{
    if (decoder.trapped) return -1;
    ReadRequest request{&decoder, to, frames};
    long got = -1;
    if (!runGuarded(readSome, &request, got)) decoder.trapped = true;
    return decoder.trapped ? -1 : got;
}

bool rewind(OggDecoder& decoder)
{
    if (decoder.trapped) return false;
    decoder.decoded = 0;
    long sought = -1;
    if (!runGuarded(seekToStart, &decoder, sought)) decoder.trapped = true;
    return !decoder.trapped && sought == 0;
}

}  // namespace kitsound
