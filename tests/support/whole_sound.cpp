/*
 * Decodes a sound file wholly into memory. It reads the bytes, measures them as Ogg, opens a
 * decoder, then appends pieces of up to 4096 frames of interleaved samples until the decoder
 * returns zero or an error. Any failure is reported in error, with whatever was decoded before it
 * kept in pcm.
 */
#include "whole_sound.hpp"

#include "sound_decode.hpp"

WholeSound decodeWhole(const std::string& path)
{
    WholeSound sound;
    std::vector<unsigned char> bytes;
    kitsound::SoundFacts facts;
    sound.error = kitsound::readSoundFile(path, bytes);
    if (sound.error.empty()) sound.error = kitsound::measureOgg(bytes, facts);
    if (!sound.error.empty()) return sound;
    kitsound::OggDecoderPtr decoder = kitsound::openDecoder(bytes, facts);
    if (!decoder) {
        sound.error = "cannot open a decoder";
        return sound;
    }
    sound.channels = facts.channels;
    sound.rate = facts.rate;
    constexpr long kPiece = 4096;
    std::vector<std::int16_t> piece(static_cast<std::size_t>(kPiece * facts.channels));
    for (;;) {
        long got = kitsound::decodeSome(*decoder, piece.data(), kPiece);
        if (got < 0) sound.error = "broken Vorbis data";
        if (got <= 0) return sound;
        // got counts frames, so got × channels samples are copied; a stereo piece of 4096 frames
        // adds 8192 values.
        sound.pcm.insert(sound.pcm.end(), piece.begin(), piece.begin() + got * facts.channels);
    }
}
