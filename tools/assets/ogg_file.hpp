// Encodes a mono track as an Ogg Vorbis file.
#pragma once

#include <cstdint>
#include <string>

#include "synth.hpp"

// quality as libvorbisenc's VBR quality (-0.1 .. 1.0); serial names the stream, so the same
// track and serial give the same bytes. False when the file cannot be written.
bool writeOgg(const std::string& path, const Track& track, double quality, int serial);
