/*
 * Writes fixture files for tests: Ogg Vorbis tones encoded with libvorbis, and 24-bit pictures
 * saved through SDL and SDL_image. writeOggTone sets up the encoder state, then runs writeHeaders,
 * feedTone and writeAudio in that order, so the three header packets reach the file before any
 * audio, and audio is only drawn out after the end of input has been signalled. Failures are
 * reported as non-fatal gtest failures, and the path is still returned, so the test goes on to see
 * how the loader takes the file.
 */
#include "fixture_files.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <fstream>
#include <numbers>

namespace fs = std::filesystem;

namespace {

void writePage(std::ofstream& out, const ogg_page& page)
{
    out.write(reinterpret_cast<const char*>(page.header), page.header_len);
    out.write(reinterpret_cast<const char*>(page.body), page.body_len);
}

void writeHeaders(vorbis_dsp_state& dsp, vorbis_comment& comment, ogg_stream_state& stream, std::ofstream& out)
{
    ogg_packet headers[3];
    // The three packets are the identification, comment and setup headers; flushing after them
    // ends their pages there, so audio starts on a fresh page as Vorbis requires.
    vorbis_analysis_headerout(&dsp, &comment, &headers[0], &headers[1], &headers[2]);
    for (ogg_packet& header : headers) ogg_stream_packetin(&stream, &header);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) writePage(out, page);
}

// Hands the encoder every sample of the tone, then the end of the stream.
void feedTone(vorbis_dsp_state& dsp, long rate, int channels, long frames, float amplitude)
{
    // A tone of zero frames asks for no buffer but still gets the end signal from the final
    // wrote(0).
    if (frames > 0) {
        float** planes = vorbis_analysis_buffer(&dsp, static_cast<int>(frames));
        for (long i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / static_cast<double>(rate);
            // Example: at 22050 Hz, frame 50 is at t ≈ 0.002268 s, a phase of 2π·440·t ≈ 6.27 rad,
            // just short of one full cycle.
            const auto sample = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * 440 * t));
            // The encoder's buffer holds one array per channel; every channel gets the same
            // sample.
            for (int c = 0; c < channels; ++c) planes[c][i] = sample;
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(frames));
    }
    // Writing 0 frames marks the end of input, so the block loop in writeAudio also releases the
    // last partial block instead of holding it for more.
    vorbis_analysis_wrote(&dsp, 0);
}

// Encodes everything fed so far and writes it out, the last page included.
void writeAudio(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream, std::ofstream& out)
{
    ogg_page page;
    // Each ready block is analysed and handed to the bitrate manager, which may hold blocks back
    // before it releases packets.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
            // pageout only gives full pages; what is left goes out through the flush after both
            // loops.
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page) != 0) writePage(out, page);
        }
    }
    while (ogg_stream_flush(&stream, &page) != 0) writePage(out, page);
}

// Saves in the format the path's extension names; 0 once written.
int savePicture(SDL_Surface* surface, const std::string& path)
{
    const std::string extension = fs::path(path).extension().string();
    // The comparison is case-sensitive, so ".PNG" falls through to -1 like any unknown extension.
    if (extension == ".png") return IMG_SavePNG(surface, path.c_str());
    if (extension == ".jpg") return IMG_SaveJPG(surface, path.c_str(), 98);
    if (extension == ".bmp") return SDL_SaveBMP(surface, path.c_str());
    return -1;
}

}  // namespace

std::string testFilePath(const std::string& name)
{
    // A function-local static: the folder is made on the first call and removed, with all in it,
    // when statics are destroyed at process exit; every call shares it.
    static const TempDir folder("files");
    return (folder.path / name).string();
}

std::string writeOggTone(const std::string& path, long rate, int channels, long frames, float amplitude)
{
    std::ofstream out(path, std::ios::binary);
    // A failed open is only a non-fatal failure; the encoding below still runs and its state is
    // still cleared.
    EXPECT_TRUE(out) << "cannot write " << path;
    vorbis_info info;
    vorbis_info_init(&info);
    // VBR quality 0.1; a rate or channel count the encoder has no mode for fails here, when only
    // info needs clearing.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.1f) != 0) {
        vorbis_info_clear(&info);
        ADD_FAILURE() << "no Vorbis encoder for " << channels << " channels at " << rate << " Hz";
        return path;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // Serial number 1 for the file's single logical stream.
    ogg_stream_init(&stream, 1);

    writeHeaders(dsp, comment, stream, out);
    feedTone(dsp, rate, channels, frames, amplitude);
    writeAudio(dsp, block, stream, out);

    // Cleared in the reverse order of their setup, since the block belongs to dsp, which was set
    // up from info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return path;
}

std::string writeQuietSound(const std::string& name)
{
    // 2205 frames at 22050 Hz make one tenth of a second; amplitude 0 makes every sample silent.
    return writeOggTone(testFilePath(name), 22050, 1, 2205, 0.0f);
}

std::string writePicture(const std::string& path, int width, int height, const PixelColours& colourAt)
{
    // An RGB24 surface holds bytes R, G, B for each pixel; its rows may be padded, so each row
    // starts at y * pitch rather than y * 3 * width.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
    if (surface == nullptr) {
        ADD_FAILURE() << "no " << width << "x" << height << " picture for " << path << ": " << SDL_GetError();
        return path;
    }
    for (int y = 0; y < height; ++y) {
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t colour = colourAt(x, y);
            // Example: 0x00FF8000 gives the bytes 0xFF, 0x80, 0x00; the top byte is dropped.
            row[3 * x] = static_cast<std::uint8_t>(colour >> 16);
            row[3 * x + 1] = static_cast<std::uint8_t>(colour >> 8);
            row[3 * x + 2] = static_cast<std::uint8_t>(colour);
        }
    }
    EXPECT_EQ(savePicture(surface, path), 0) << "cannot write " << path;
    // Freed whether or not saving succeeded.
    SDL_FreeSurface(surface);
    return path;
}

std::string writeFlatPicture(const std::string& path, int width, int height, std::uint32_t colour)
{
    return writePicture(path, width, height, [colour](int, int) { return colour; });
}
