/*
 * Colour maths and drawing on Image. Every computed channel goes through channel(), which rounds
 * and clamps to 0..255, so out-of-range factors saturate rather than wrap. The drawing functions
 * clip through contains(), and the geometry functions build a new Image and leave their input
 * untouched.
 */
#include "image.hpp"

#include <algorithm>
#include <cmath>

namespace {

std::uint8_t channel(double value)
{
    // Rounds to nearest, then clamps: 127.5 gives 128, 300.4 gives 255, -3 gives 0.
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

bool operator==(Rgba left, Rgba right)
{
    return left.r == right.r && left.g == right.g && left.b == right.b && left.a == right.a;
}

Rgba rgb(int red, int green, int blue, int alpha)
{
    return {channel(red), channel(green), channel(blue), channel(alpha)};
}

Rgba shade(Rgba colour, double factor)
{
    return {channel(colour.r * factor), channel(colour.g * factor), channel(colour.b * factor), colour.a};
}

Rgba mix(Rgba a, Rgba b, double t)
{
    return {channel(a.r + (b.r - a.r) * t), channel(a.g + (b.g - a.g) * t), channel(a.b + (b.b - a.b) * t),
            channel(a.a + (b.a - a.a) * t)};
}

// A negative size makes w * h wrap when cast to size_t.
Image::Image(int w, int h, Rgba fill) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), fill) {}

void plot(Image& image, int x, int y, Rgba colour)
{
    if (image.contains(x, y)) image.at(x, y) = colour;
}

void blend(Image& image, int x, int y, Rgba colour)
{
    // Skipping alpha 0 is what lets paste() leave the picture untouched under transparent source
    // pixels.
    if (!image.contains(x, y) || colour.a == 0) return;
    Rgba& under = image.at(x, y);
    const double a = colour.a / 255.0;
    // Source-over with unpremultiplied colour: a half-opaque colour (a about 0.5) over an opaque
    // pixel gives outA = 1 and each channel about half of each; over a fully transparent pixel
    // outA = a and the colour is taken as it is.
    const double outA = a + under.a / 255.0 * (1.0 - a);
    if (outA <= 0.0) return;
    const auto over = [&](int top, int bottom) { return (top * a + bottom * (under.a / 255.0) * (1.0 - a)) / outA; };
    under = {channel(over(colour.r, under.r)), channel(over(colour.g, under.g)), channel(over(colour.b, under.b)),
             channel(outA * 255.0)};
}

void fillRect(Image& image, int x, int y, int w, int h, Rgba colour)
{
    // Overwrites rather than blends; parts outside the picture are dropped by plot().
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) plot(image, xx, yy, colour);
}

void paste(Image& image, const Image& source, int x, int y)
{
    for (int sy = 0; sy < source.height; ++sy)
        for (int sx = 0; sx < source.width; ++sx) blend(image, x + sx, y + sy, source.at(sx, sy));
}

Image mirrored(const Image& image)
{
    Image out(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) out.at(image.width - 1 - x, y) = image.at(x, y);
    return out;
}

Image cropped(const Image& image, int x, int y, int w, int h)
{
    // Pixels that fall outside the source stay transparent black.
    Image out(w, h);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx)
            if (image.contains(x + xx, y + yy)) out.at(xx, yy) = image.at(x + xx, y + yy);
    return out;
}

Image scaled(const Image& image, int factor)
{
    Image out(image.width * factor, image.height * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.at(x, y) = image.at(x / factor, y / factor);
    return out;
}

Image halved(const Image& image)
{
    // An odd width or height drops its last column or row: width 5 gives 2, read from x = 0 and 2.
    Image out(image.width / 2, image.height / 2);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.at(x, y) = image.at(2 * x, 2 * y);
    return out;
}
