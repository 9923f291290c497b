// Writes pictures of the back buffer's format as PNG files.
#pragma once

#include <cstdint>
#include <string>

namespace kitcore {

// Writes width x height pixels (0x00RRGGBB, row by row) as an RGB PNG file; true on success.
bool writePng(const std::string& path, const std::uint32_t* pixels, int width, int height);

}  // namespace kitcore
