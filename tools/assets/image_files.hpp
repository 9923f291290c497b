// Writing pictures to disk: 24-bit BMP, RGBA PNG and JPEG. Each returns false when the file
// cannot be written; alpha is dropped by BMP and JPEG.
#pragma once

#include <string>

#include "image.hpp"

bool writeBmp(const std::string& path, const Image& image);
bool writePng(const std::string& path, const Image& image);
bool writeJpeg(const std::string& path, const Image& image, int quality);
