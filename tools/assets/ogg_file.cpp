/*
 * Encodes a mono Track into an Ogg Vorbis file through libvorbis and libogg. writeOgg sets up a
 * VBR encoder at kSampleRate, writes the three header packets on pages of their own, then feeds
 * the samples kBlock at a time, draining every finished block into full pages after each chunk. An
 * empty write closes the stream, and a last flush writes the final short page. Encoder keeps all
 * the library state in one object, so every early return releases it.
 */
#include "ogg_file.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>

#include <vorbis/vorbisenc.h>

namespace {

// Samples handed over per step; the last chunk can be shorter, so 2500 samples go in as 1024, 1024
// and 452.
constexpr int kBlock = 1024;

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The encoder's state, released in one place.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // Set only after dsp, block and stream are initialised, so a failed encoder setup never clears
    // them; info and comment are initialised straight after construction and are always cleared.
    bool started = false;

    ~Encoder()
    {
        if (started) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

// With flush false, only pages that libogg counts as full are written; with flush true, whatever
// is buffered goes out, even a short page. Returns false on any short write.
bool writePages(ogg_stream_state& stream, std::FILE* file, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        if (std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), file) !=
                static_cast<std::size_t>(page.header_len) ||
            std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), file) !=
                static_cast<std::size_t>(page.body_len))
            return false;
    }
    return true;
}

// Hands the encoder's finished blocks to the stream and writes the full pages.
bool drain(Encoder& e, std::FILE* file)
{
    while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
        // Analysis gets no packet because the bitrate manager hands out the packets in the loop
        // below.
        vorbis_analysis(&e.block, nullptr);
        vorbis_bitrate_addblock(&e.block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&e.dsp, &packet)) {
            ogg_stream_packetin(&e.stream, &packet);
            if (!writePages(e.stream, file, false)) return false;
        }
    }
    return true;
}

bool writeHeaders(Encoder& e, std::FILE* file)
{
    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&e.stream, &identification);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &codebooks);
    return writePages(e.stream, file, true);
}

}  // namespace

bool writeOgg(const std::string& path, const Track& track, double quality, int serial)
{
    FilePtr file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return false;
    Encoder e;
    vorbis_info_init(&e.info);
    vorbis_comment_init(&e.comment);
    if (vorbis_encode_init_vbr(&e.info, 1, kSampleRate, static_cast<float>(quality)) != 0) return false;
    vorbis_comment_add_tag(&e.comment, "ENCODER", "darkmaze-assets");
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    ogg_stream_init(&e.stream, serial);
    e.started = true;
    if (!writeHeaders(e, file.get())) return false;
    for (std::size_t done = 0; done < track.size(); done += kBlock) {
        const std::size_t count = std::min<std::size_t>(kBlock, track.size() - done);
        float** buffer = vorbis_analysis_buffer(&e.dsp, kBlock);
        std::copy_n(track.begin() + static_cast<std::ptrdiff_t>(done), count, buffer[0]);
        vorbis_analysis_wrote(&e.dsp, static_cast<int>(count));
        if (!drain(e, file.get())) return false;
    }
    // A write of zero samples marks the end, so the encoder releases its remaining blocks for the
    // drain that follows.
    vorbis_analysis_wrote(&e.dsp, 0);
    return drain(e, file.get()) && writePages(e.stream, file.get(), true);
}
