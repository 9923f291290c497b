// A picture in memory: RGBA pixels row by row, and the small drawing helpers the art is made with.
#pragma once

#include <cstdint>
#include <vector>

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

static_assert(sizeof(Rgba) == 4, "pixels are written to PNG rows as they lie in memory");

bool operator==(Rgba left, Rgba right);

// A colour from 0..255 channel values (clamped).
Rgba rgb(int red, int green, int blue, int alpha = 255);
// Each channel scaled by factor (alpha kept), clamped.
Rgba shade(Rgba colour, double factor);
// The mix of two colours, t = 0 giving a and t = 1 giving b (alpha mixed too).
Rgba mix(Rgba a, Rgba b, double t);

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;

    Image() = default;
    Image(int w, int h, Rgba fill = {0, 0, 0, 0});

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Rgba& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
    Rgba at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Sets a pixel if it lies inside the picture.
void plot(Image& image, int x, int y, Rgba colour);
// Lays colour over the pixel by the colour's alpha (source over).
void blend(Image& image, int x, int y, Rgba colour);
// Fills the rectangle x, y, w, h (clipped).
void fillRect(Image& image, int x, int y, int w, int h, Rgba colour);
// Copies source onto image at (x, y); transparent source pixels (alpha 0) are skipped, others blended.
void paste(Image& image, const Image& source, int x, int y);
// The picture flipped left to right.
Image mirrored(const Image& image);
// The part of the picture at x, y, w, h.
Image cropped(const Image& image, int x, int y, int w, int h);
// Each pixel repeated factor times across and down.
Image scaled(const Image& image, int factor);
// Every other pixel across and down: the art behind a picture made by scaled(art, 2).
Image halved(const Image& image);
