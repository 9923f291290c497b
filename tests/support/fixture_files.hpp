// Files the tests write for the game to load: sounds, pictures, and the folders they go in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "temp_folder.hpp"

// A path for a file of this name in a folder of this test process's own; the folder goes, with
// everything in it, when the process ends.
std::string testFilePath(const std::string& name);

// Writes exactly `frames` samples per channel of a 440 Hz tone as Ogg Vorbis, an amplitude of 0
// writing silence; the path.
std::string writeOggTone(const std::string& path, long rate, int channels, long frames, float amplitude);

// Writes a tenth of a second of mono silence as Ogg Vorbis at testFilePath(name); its path.
std::string writeQuietSound(const std::string& name);

// The colour (0x00RRGGBB) of the pixel at (x, y).
using PixelColours = std::function<std::uint32_t(int x, int y)>;

// Writes a 24-bit picture as BMP, PNG or JPEG after the path's extension (".bmp", ".png",
// ".jpg"); the path.
std::string writePicture(const std::string& path, int width, int height, const PixelColours& colourAt);

// Writes a 24-bit picture all of one colour (0x00RRGGBB), in the format its extension names;
// the path.
std::string writeFlatPicture(const std::string& path, int width, int height, std::uint32_t colour);
