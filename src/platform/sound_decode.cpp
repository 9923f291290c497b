#include "sound_decode.hpp"

#include <vorbis/codec.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kitsound {

namespace {

// The SDL backend converts with SDL_AudioCVT, which takes at most 8 channels.
constexpr int kMostChannels = 8;
constexpr int kReadFrames = 4096;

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
// chained file must have the first one's channels.
std::string channelError(OggVorbis_File& vf)
{
    const vorbis_info* first = ov_info(&vf, 0);
    if (first == nullptr || first->channels < 1 || first->channels > kMostChannels) return "unsupported channel count";
    for (long stream = 1; stream < ov_streams(&vf); ++stream) {
        const vorbis_info* info = ov_info(&vf, static_cast<int>(stream));
        if (info == nullptr || info->channels != first->channels) return "channel count changes inside the file";
    }
    return {};
}

// Opens the file and checks its channels; the empty string when vf is open (close it with ov_clear).
std::string open(const std::string& file, OggVorbis_File& vf)
{
    int opened = ov_fopen(file.c_str(), &vf);
    if (opened != 0) return openError(opened);
    std::string error = channelError(vf);
    if (!error.empty()) ov_clear(&vf);
    return error;
}

// Whether the file's last Ogg page is missing its end-of-stream mark: a file cut short plays the
// part that is there, and this is the only sign that the rest is gone.
bool endsBeforeItsLastPage(const std::string& file)
{
    constexpr long kTail = 65536 + 282;  // the longest Ogg page and then some
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    if (stream == nullptr) return false;
    std::vector<unsigned char> tail(kTail);
    if (std::fseek(stream, -kTail, SEEK_END) != 0) std::rewind(stream);
    std::size_t got = std::fread(tail.data(), 1, tail.size(), stream);
    std::fclose(stream);
    constexpr std::size_t kFlagsAt = 5;
    constexpr unsigned char kEndOfStream = 0x04;
    for (std::size_t at = got; at-- > 0;) {
        if (at + kFlagsAt < got && std::memcmp(&tail[at], "OggS", 4) == 0) return (tail[at + kFlagsAt] & kEndOfStream) == 0;
    }
    return true;
}

std::int16_t toSample(float value) { return static_cast<std::int16_t>(std::clamp(value, -1.0f, 1.0f) * 32767.0f); }

// Appends the samples of the planes, interleaved.
void keep(float** planes, long frames, DecodedSound& out)
{
    std::size_t first = out.pcm.size();
    auto channels = static_cast<std::size_t>(out.channels);
    out.pcm.resize(first + static_cast<std::size_t>(frames) * channels);
    std::int16_t* to = out.pcm.data() + first;
    for (std::size_t c = 0; c < channels; ++c) {
        const float* plane = planes[c];
        for (long i = 0; i < frames; ++i) to[static_cast<std::size_t>(i) * channels + c] = toSample(plane[i]);
    }
}

// Reads every sample; an interruption in the data (a hole) is skipped like a player would.
std::string readAll(OggVorbis_File& vf, bool keepPcm, DecodedSound& out)
{
    if (keepPcm) {
        ogg_int64_t total = ov_pcm_total(&vf, -1);
        if (total > 0) out.pcm.reserve(static_cast<std::size_t>(total) * static_cast<std::size_t>(out.channels));
    }
    int section = 0;
    for (;;) {
        float** planes = nullptr;
        long got = ov_read_float(&vf, &planes, kReadFrames, &section);
        if (got == 0) return {};
        if (got == OV_HOLE) continue;
        if (got < 0) return "broken Vorbis data";
        if (ov_info(&vf, section)->channels != out.channels) return "channel count changes inside the file";
        out.frames += got;
        if (keepPcm) keep(planes, got, out);
    }
}

}  // namespace

std::string measureOgg(const std::string& file, DecodedSound& out)
{
    out = DecodedSound{};
    OggVorbis_File vf;
    std::string error = open(file, vf);
    if (!error.empty()) return error;
    ogg_int64_t frames = ov_pcm_total(&vf, -1);
    if (frames < 0) {
        error = "cannot tell the length of the sound";
    } else {
        out.channels = ov_info(&vf, -1)->channels;
        out.rate = ov_info(&vf, -1)->rate;
        out.frames = frames;
        out.cutShort = endsBeforeItsLastPage(file);
    }
    ov_clear(&vf);
    return error;
}

std::string decodeOgg(const std::string& file, bool keepPcm, DecodedSound& out)
{
    out = DecodedSound{};
    OggVorbis_File vf;
    std::string error = open(file, vf);
    if (!error.empty()) return error;
    out.channels = ov_info(&vf, -1)->channels;
    out.rate = ov_info(&vf, -1)->rate;
    error = readAll(vf, keepPcm, out);
    ov_clear(&vf);
    if (!error.empty()) out = DecodedSound{};
    return error;
}

}  // namespace kitsound
