// Pixel art drawn from text: each character of a row names a colour of a palette; '.' and ' '
// leave the pixel as it is.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "image.hpp"

using Palette = std::map<char, Rgba>;
using Grid = std::vector<std::string>;

// Paints the grid with its top-left corner at (x, y); characters missing from the palette are skipped.
void paintGrid(Image& image, const Grid& grid, const Palette& palette, int x = 0, int y = 0);
// A picture the size of the grid, transparent where the grid says nothing.
Image gridImage(const Grid& grid, const Palette& palette);
