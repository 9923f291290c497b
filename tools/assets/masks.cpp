#include "masks.hpp"

#include <algorithm>
#include <cmath>

#include "shapes.hpp"

namespace {

// The 8x8 ordered-dither thresholds, 0..63.
constexpr int kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},   {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},   {63, 31, 55, 23, 61, 29, 53, 21}};

constexpr int kMaskSize = 240;

}  // namespace

Image lightMask(double radius, double rimWidth, double roundness)
{
    Image mask(kMaskSize, kMaskSize, rgb(0, 0, 0));
    const double centre = kMaskSize / 2.0;
    for (int y = 0; y < kMaskSize; ++y)
        for (int x = 0; x < kMaskSize; ++x) {
            const double dx = std::abs(x + 0.5 - centre), dy = std::abs(y + 0.5 - centre);
            const double d = std::pow(std::pow(dx, roundness) + std::pow(dy, roundness), 1.0 / roundness);
            // Light falls from 1 inside the rim to 0 at its outer edge; the dither turns it into dots.
            const double light = std::clamp((radius - d) / rimWidth + 0.5, 0.0, 1.0);
            const double threshold = (kBayer[y % 8][x % 8] + 0.5) / 64.0;
            if (light > threshold) mask.at(x, y) = rgb(255, 255, 255);
        }
    return mask;
}

Image minimapPicture()
{
    // Rooms stand 42 pixels apart so that the player's disc (centre 22 + 42c, 22 + 42r) sits on
    // room c, r. Each room is a 38-pixel tile in a deeper cyan, framed in dark lines. Nothing is
    // drawn between them: every floor has doors of its own, so the map shows no passages, and
    // black lets the panel show in the gaps.
    constexpr int kSize = 128;
    constexpr int kPitch = 42;
    constexpr int kRoom = 38;
    const Rgba frame = rgb(0, 64, 84);
    const Rgba floor = rgb(0, 186, 196);
    const Rgba glint = rgb(150, 250, 250);
    Image map(kSize, kSize, rgb(0, 0, 0));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const int x = 3 + kPitch * c;
            const int y = 3 + kPitch * r;
            fillRect(map, x, y, kRoom, kRoom, frame);
            fillRect(map, x + 2, y + 2, kRoom - 4, kRoom - 4, floor);
            fillRect(map, x + 2, y + 2, kRoom - 4, 1, glint);
            fillRect(map, x + 2, y + 2, 1, kRoom - 4, glint);
        }
    return map;
}
