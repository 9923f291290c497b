#include "items.hpp"

#include <cmath>
#include <numbers>

#include "shapes.hpp"

namespace {

// Items are drawn on a 24x24 grid of art pixels, each shown as 2x2 screen pixels.
constexpr int kArt = 24;
const Rgba kOutline = rgb(28, 20, 14);

Image finished(Image art)
{
    outline(art, kOutline);
    return flattened(scaled(art, 2), rgb(0, 0, 0));
}

// A colour ramp of four steps picked by brightness t in 0..1 (pixel-art banding, no smooth blend).
Rgba ramp(const Rgba (&steps)[4], double t)
{
    const int index = t < 0.25 ? 0 : t < 0.5 ? 1 : t < 0.78 ? 2 : 3;
    return steps[index];
}

}  // namespace

Image keyPicture()
{
    Image art(kArt, kArt);
    const Rgba gold[4] = {rgb(138, 88, 22), rgb(204, 150, 40), rgb(246, 204, 76), rgb(255, 246, 190)};
    // Bow: a solid disc with a gem, shaft, and two teeth.
    paintEach(art, [&](int x, int y) {
        const double dx = x + 0.5 - 7.0;
        const double dy = y + 0.5 - 12.0;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d > 5.2) return Rgba{0, 0, 0, 0};
        const double light = 0.55 - 0.12 * (dx + dy) / 5.0 - (d > 4.2 ? 0.25 : 0.0);
        return ramp(gold, light);
    });
    fillEllipse(art, 7.0, 12.0, 2.0, 2.0, rgb(170, 20, 40));
    plot(art, 6, 11, rgb(255, 120, 140));
    fillRect(art, 12, 11, 10, 3, gold[1]);
    fillRect(art, 12, 11, 10, 1, gold[3]);
    fillRect(art, 12, 13, 10, 1, gold[0]);
    fillRect(art, 16, 14, 2, 3, gold[1]);
    fillRect(art, 19, 14, 3, 4, gold[1]);
    fillRect(art, 21, 14, 1, 4, gold[0]);
    fillRect(art, 17, 14, 1, 3, gold[0]);
    return finished(art);
}

Image batteryPicture()
{
    Image art(kArt, kArt);
    const Rgba green[4] = {rgb(20, 70, 40), rgb(40, 130, 70), rgb(90, 200, 110), rgb(190, 250, 190)};
    const Rgba copper[4] = {rgb(120, 70, 30), rgb(190, 120, 50), rgb(235, 170, 90), rgb(255, 230, 180)};
    // A standing cell lit from the left: the column's brightness follows a cylinder's curve.
    for (int y = 5; y < 21; ++y)
        for (int x = 7; x < 17; ++x) {
            const double u = (x + 0.5 - 7.0) / 10.0;
            const double light = std::sin(u * std::numbers::pi) * (1.1 - u * 0.7);
            art.at(x, y) = y < 9 ? ramp(copper, light) : ramp(green, light);
        }
    fillRect(art, 10, 3, 4, 2, copper[2]);
    fillRect(art, 10, 3, 1, 2, copper[3]);
    fillRect(art, 13, 3, 1, 2, copper[0]);
    // A lightning bolt on the label.
    const Rgba bolt = rgb(255, 236, 80);
    const int boltX[] = {13, 12, 12, 11, 11, 10, 12, 13, 12, 12, 11};
    for (int i = 0; i < 11; ++i) plot(art, boltX[i], 10 + i, bolt);
    plot(art, 11, 15, bolt);
    plot(art, 13, 15, bolt);
    fillRect(art, 7, 20, 10, 1, green[0]);
    return finished(art);
}

Image memoPicture()
{
    Image art(kArt, kArt);
    const Rgba paper = rgb(232, 216, 170);
    const Rgba paperShade = rgb(190, 166, 118);
    const Rgba ink = rgb(96, 64, 44);
    // A sheet of paper, slightly tilted by a stepped left edge, with a dog-ear and lines of writing.
    for (int y = 3; y < 21; ++y) {
        const int left = 5 + (y - 3) / 9;
        const int right = 18 + (y - 3) / 9;
        for (int x = left; x <= right; ++x) art.at(x, y) = x == right || y == 20 ? paperShade : paper;
    }
    // The top right corner is turned down: cut away above the fold, the fold itself shaded.
    for (int j = 0; j < 4; ++j)
        for (int x = 15 + j; x <= 18; ++x) art.at(x, 3 + j) = x == 15 + j ? paperShade : Rgba{0, 0, 0, 0};
    const int lineLength[] = {9, 11, 7, 10, 11, 6};
    for (int line = 0; line < 6; ++line) {
        const int y = 6 + 2 * line;
        const int left = 7 + (y - 3) / 9;
        for (int x = left; x < left + lineLength[line]; ++x)
            if ((x * 7 + line * 3) % 5 != 0) art.at(x, y) = ink;
    }
    fillEllipse(art, 15.5, 18.5, 2.0, 2.0, rgb(170, 30, 30));
    plot(art, 15, 18, rgb(230, 90, 80));
    return finished(art);
}

namespace {

// A swirl of arms around the centre; colours are picked from a five-step ramp by the arm's light.
Image swirl(const Rgba (&steps)[5], double radius, double twist, int arms)
{
    Image art(kArt, kArt);
    paintEach(art, [&](int x, int y) {
        const double dx = x + 0.5 - 12.0;
        const double dy = y + 0.5 - 12.0;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d > radius) return Rgba{0, 0, 0, 0};
        const double angle = std::atan2(dy, dx);
        const double arm = 0.5 + 0.5 * std::cos(arms * angle + twist * d);
        const double light = arm * (0.55 + 0.45 * (1.0 - d / radius)) + (d < 2.0 ? 0.5 : 0.0);
        const int index = std::min(4, static_cast<int>(light * 5.0));
        return steps[index];
    });
    return art;
}

}  // namespace

Image warpPicture()
{
    const Rgba blue[5] = {rgb(16, 24, 90), rgb(30, 60, 170), rgb(50, 120, 230), rgb(120, 200, 255),
                          rgb(230, 250, 255)};
    return finished(swirl(blue, 10.5, 0.75, 3));
}

Image finalWarpPicture()
{
    const Rgba fire[5] = {rgb(110, 14, 20), rgb(190, 40, 24), rgb(236, 120, 30), rgb(255, 206, 70),
                          rgb(255, 250, 200)};
    const Rgba gold = rgb(250, 204, 80);
    const Rgba goldShade = rgb(176, 112, 30);
    Image art(kArt, kArt);
    // A golden ring with a crown of four points: the last gate looks grander than the others.
    paintEach(art, [&](int x, int y) {
        const double dx = x + 0.5 - 12.0, dy = y + 0.5 - 12.0;
        const double d = std::hypot(dx, dy);
        const double across = std::min(std::abs(dx), std::abs(dy));
        if (d > 8.0 && d <= 9.8) return (dx + dy < 0.0) ? gold : goldShade;
        if (d > 9.8 && d < 12.0 && across <= (12.0 - d) * 0.9) return (dx + dy < 0.0) ? gold : goldShade;
        return Rgba{0, 0, 0, 0};
    });
    paste(art, swirl(fire, 8.5, -0.9, 4), 0, 0);
    return finished(art);
}
