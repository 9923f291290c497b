/*
 * Drawing helpers for Image: paintEach, fillEllipse and drawLine go through blend, while outline,
 * removePureBlack and flattened write pixels directly.
 */
#include "shapes.hpp"

#include <cmath>
#include <cstdlib>

void paintEach(Image& image, const std::function<Rgba(int x, int y)>& colourAt)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) blend(image, x, y, colourAt(x, y));
}

void fillEllipse(Image& image, double cx, double cy, double rx, double ry, Rgba colour)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Pixel centres are tested and every pixel of the image is visited. With cx 8 and rx 3
            // on a centre row, x 10 (centre 10.5, dx 0.83) is painted and x 11 (dx 1.17) is not.
            const double dx = (x + 0.5 - cx) / rx;
            const double dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) blend(image, x, y, colour);
        }
}

void drawLine(Image& image, int x0, int y0, int x1, int y1, Rgba colour)
{
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    // Bresenham's error term over both axes, with dy kept negative, steps x, y or both until the
    // end point, so every direction works.
    int error = dx + dy;
    for (;;) {
        blend(image, x0, y0, colour);
        if (x0 == x1 && y0 == y1) return;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

void outline(Image& image, Rgba colour)
{
    // Tests read this copy, so pixels just painted don't count as opaque and the outline stays one
    // pixel wide; neighbours off the image count as transparent.
    const Image before = image;
    const auto opaque = [&](int x, int y) { return before.contains(x, y) && before.at(x, y).a > 0; };
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (!opaque(x, y) && (opaque(x - 1, y) || opaque(x + 1, y) || opaque(x, y - 1) || opaque(x, y + 1)))
                image.at(x, y) = colour;
}

void removePureBlack(Image& image)
{
    for (Rgba& p : image.pixels)
        if (p.r == 0 && p.g == 0 && p.b == 0) p = rgb(6, 5, 8);
}

Image flattened(const Image& image, Rgba background)
{
    Image out(image.width, image.height, background);
    paste(out, image, 0, 0);
    for (Rgba& p : out.pixels) p.a = 255;
    return out;
}
