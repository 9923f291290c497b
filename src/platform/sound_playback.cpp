/*
 * Plays one sound by decoding it 1024 frames at a time into an SDL audio stream, which converts
 * the samples to the device's format. openPlayback must succeed before restart or pull are called,
 * because both use the decoder and the stream it creates. pull drains the stream and calls feed
 * whenever the stream is empty, until decodedAll is set. A looped sound rewinds only after a round
 * that produced samples, so a sound that decodes to nothing ends instead of spinning.
 */
#include "sound_playback.hpp"

#include <new>

namespace kitsound {

namespace {

constexpr long kPieceFrames = 1024;

// Decodes the next piece of the sound into the stream, starting a loop's next round or flushing
// the stream at the end; false when the data are broken or SDL fails.
bool feed(Playback& playback)
{
    long got = decodeSome(*playback.decoder, playback.piece.data(), kPieceFrames);
    if (got < 0) return false;
    if (got > 0) {
        playback.roundHeard = true;
        // Frames become bytes here: for example, 1024 frames × 2 channels × 2 bytes gives 4096.
        auto bytes = static_cast<int>(got * playback.channels * static_cast<long>(sizeof(std::int16_t)));
        return SDL_AudioStreamPut(playback.stream.get(), playback.piece.data(), bytes) == 0;
    }
    // If the round just ended produced no samples, looping stops here and the code falls through
    // to the final flush.
    if (playback.looped && playback.roundHeard) {
        playback.roundHeard = false;
        return rewind(*playback.decoder);
    }
    playback.decodedAll = true;
    return SDL_AudioStreamFlush(playback.stream.get()) == 0;
}

}  // namespace

std::string openPlayback(const std::vector<unsigned char>& bytes, const SoundFacts& facts, const DeviceFormat& to,
                         Playback& playback)
try {
    // Starting from a fresh Playback means a failed open leaves no earlier decoder or stream
    // behind.
    playback = Playback{};
    playback.decoder = openDecoder(bytes, facts);
    if (!playback.decoder) return "cannot open as Ogg Vorbis";
    playback.stream.reset(SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(facts.channels),
                                             static_cast<int>(facts.rate), to.format, static_cast<Uint8>(to.channels),
                                             to.rate));
    if (!playback.stream) return SDL_GetError();
    playback.channels = facts.channels;
    // The piece holds one piece of interleaved samples, for example 2048 for a stereo sound.
    playback.piece.resize(static_cast<std::size_t>(kPieceFrames * facts.channels));
    return {};
} catch (const std::bad_alloc&) {
    playback = Playback{};
    return "out of memory";
}

bool restart(Playback& playback, bool looped)
{
    SDL_AudioStreamClear(playback.stream.get());
    playback.looped = looped;
    playback.decodedAll = false;
    playback.roundHeard = false;
    return rewind(*playback.decoder);
}

int pull(Playback& playback, Uint8* out, int count)
{
    int given = 0;
    while (given < count) {
        int got = SDL_AudioStreamGet(playback.stream.get(), out + given, count - given);
        if (got < 0) return -1;
        given += got;
        // More is decoded only when the stream has nothing left to give.
        if (got > 0) continue;
        // Once the stream has been flushed, an empty read is the real end, so pull returns fewer
        // than count bytes.
        if (playback.decodedAll) break;
        if (!feed(playback)) return -1;
    }
    return given;
}

}  // namespace kitsound
