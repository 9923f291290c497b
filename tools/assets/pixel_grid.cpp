/*
 * Draws text-grid pixel art: paintGrid blends the palette colour of each listed character at its
 * offset, and gridImage sizes a fresh image to the longest row and the row count before painting
 * at the origin.
 */
#include "pixel_grid.hpp"

#include <algorithm>

void paintGrid(Image& image, const Grid& grid, const Palette& palette, int x, int y)
{
    for (std::size_t row = 0; row < grid.size(); ++row) {
        const std::string& line = grid[row];
        for (std::size_t col = 0; col < line.size(); ++col) {
            const auto found = palette.find(line[col]);
            if (found != palette.end())
                blend(image, x + static_cast<int>(col), y + static_cast<int>(row), found->second);
        }
    }
}

Image gridImage(const Grid& grid, const Palette& palette)
{
    std::size_t width = 0;
    for (const std::string& line : grid) width = std::max(width, line.size());
    Image image(static_cast<int>(width), static_cast<int>(grid.size()));
    paintGrid(image, grid, palette);
    return image;
}
