#include "screens.hpp"

#include <algorithm>
#include <cmath>

#include "pixel_font.hpp"
#include "shapes.hpp"
#include "sprites.hpp"
#include "tiles.hpp"

namespace {

// Screens are drawn on a 320x240 grid of art pixels, each shown as 2x2 screen pixels.
constexpr int kW = 320;
constexpr int kH = 240;

constexpr int kBayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// A value 0..1 quantised to steps levels with an ordered dither, so gradients read as pixel art.
double dithered(double value, int steps, int x, int y)
{
    const double scaled = std::clamp(value, 0.0, 1.0) * (steps - 1);
    const double base = std::floor(scaled);
    const double threshold = (kBayer4[y % 4][x % 4] + 0.5) / 16.0;
    return (base + (scaled - base > threshold ? 1.0 : 0.0)) / (steps - 1);
}

// Big letters with a drop shadow, a dark rim and a vertical two-colour fill.
void drawTitleText(Image& art, const std::string& text, int y, int scale, Rgba top, Rgba bottom, Rgba rim,
                   Rgba shadow)
{
    const int x = (kW - textWidth(text, scale)) / 2;
    const int height = 7 * scale;
    forEachTextCell(text, x + 3, y + 3, scale, [&](int cx, int cy) { fillRect(art, cx, cy, scale, scale, shadow); });
    forEachTextCell(text, x, y, scale, [&](int cx, int cy) { fillRect(art, cx - 1, cy - 1, scale + 2, scale + 2, rim); });
    forEachTextCell(text, x, y, scale, [&](int cx, int cy) {
        for (int py = cy; py < cy + scale; ++py)
            for (int px = cx; px < cx + scale; ++px) {
                const double t = dithered(static_cast<double>(py - y) / height, 5, px, py);
                plot(art, px, py, mix(top, bottom, t));
            }
    });
}

// Lays a picture's opaque pixels over another one, tinted to tint except where keep says so.
void pasteSilhouette(Image& art, const Image& figure, int x, int y, Rgba tint, bool (*keep)(Rgba))
{
    for (int fy = 0; fy < figure.height; ++fy)
        for (int fx = 0; fx < figure.width; ++fx) {
            const Rgba p = figure.at(fx, fy);
            if (p.a < 128) continue;
            plot(art, x + fx, y + fy, keep(p) ? p : tint);
        }
}

Image finish(const Image& art) { return flattened(scaled(art, 2), rgb(0, 0, 0)); }

// The first frame of a sprite sheet, at art size (24x24).
Image standingFigure(const Image& sheet) { return halved(cropped(sheet, 0, 0, 48, 48)); }

}  // namespace

Image titleScreen()
{
    // A close view of a corridor in the maze, at half the art's resolution: 24-pixel tiles, the
    // hero with the lantern in the middle, a pair of eyes in the dark to the left.
    Image scene(160, 120, rgb(0, 0, 0));
    const Image floor = halved(floorTile());
    const Image wall = halved(wallTile());
    const char* layout[5] = {"1101011", "1001001", "1011101", "0000001", "1110111"};
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 7; ++col) paste(scene, layout[row][col] == '1' ? wall : floor, col * 24 - 4, row * 24);
    paste(scene, standingFigure(heroSheet(Facing::Front)), 68, 72);
    const double lightX = 72.0, lightY = 86.0;
    for (int y = 0; y < scene.height; ++y)
        for (int x = 0; x < scene.width; ++x) {
            const double d = std::hypot(x - lightX, (y - lightY) * 1.1);
            const double light = dithered(std::pow(std::max(0.0, 1.0 - d / 72.0), 1.1), 9, x, y);
            scene.at(x, y) = shade(mix(scene.at(x, y), rgb(255, 180, 100), 0.12), light);
        }
    for (int eye : {6, 10}) {
        fillEllipse(scene, eye + 0.5, 83.5, 2.0, 1.4, rgb(255, 40, 20, 90));
        plot(scene, eye, 83, rgb(255, 70, 40));
    }
    Image art = scaled(scene, 2);
    drawTitleText(art, "DARKMAZE", 16, 5, rgb(255, 232, 170), rgb(196, 72, 34), rgb(44, 12, 8), rgb(90, 24, 10));
    return finish(art);
}

Image gameOverScreen()
{
    Image art(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double d = std::hypot(x - 160.0, (y - 110.0) * 1.4) / 200.0;
            const double level = dithered(1.0 - d, 6, x, y);
            art.at(x, y) = mix(rgb(20, 0, 4), rgb(120, 14, 18), level);
        }
    // The ghoul rises at the bottom, a shadow with shining eyes, teeth and claws.
    const Image ghoul = scaled(standingFigure(enemySheet(Facing::Front)), 4);
    pasteSilhouette(art, ghoul, 112, 160, rgb(34, 0, 6), [](Rgba p) { return p.r > 200; });
    drawTitleText(art, "GAME OVER", 46, 5, rgb(250, 236, 220), rgb(200, 150, 140), rgb(50, 0, 4), rgb(10, 0, 0));
    // The plaque under the prompt, pale so the blue words read on it. The game writes the
    // prompt at (230, 284); its letters cover screen pixels 231-316 across and 287-297 down,
    // and the plaque (screen 216-331, 280-303) leaves 15 pixels on either side, 7 above and 6
    // below, its shaded bottom line included.
    fillRect(art, 107, 139, 60, 14, rgb(90, 40, 30));
    fillRect(art, 108, 140, 58, 12, rgb(236, 222, 196));
    fillRect(art, 108, 151, 58, 1, rgb(196, 176, 150));
    return finish(art);
}

Image happyEndScreen()
{
    Image art(kW, kH);
    const double horizon = 150.0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double t = dithered(static_cast<double>(y) / horizon, 8, x, y);
            const Rgba sky = t < 0.5 ? mix(rgb(40, 50, 110), rgb(200, 110, 140), t * 2.0)
                                     : mix(rgb(200, 110, 140), rgb(255, 190, 110), (t - 0.5) * 2.0);
            art.at(x, y) = sky;
        }
    // The sun comes up behind the far hills, its glow in rings.
    fillEllipse(art, 200, horizon - 2, 34, 34, rgb(255, 214, 140, 70));
    fillEllipse(art, 200, horizon - 2, 26, 26, rgb(255, 226, 150, 110));
    fillEllipse(art, 200, horizon - 2, 19, 19, rgb(255, 246, 206));
    // Hills in three layers, nearer ones darker.
    const Rgba hills[3] = {rgb(150, 90, 120), rgb(86, 52, 86), rgb(26, 18, 34)};
    const double tops[3] = {horizon + 2, horizon + 22, horizon + 52};
    for (int layer = 0; layer < 3; ++layer)
        for (int x = 0; x < kW; ++x) {
            const double top = tops[layer] + 9 * std::sin(x * (0.021 + 0.008 * layer) + layer * 2.3);
            for (int y = static_cast<int>(top); y < kH; ++y) art.at(x, y) = hills[layer];
        }
    // The way out of the maze: a dark arch in the middle hill, and the hero on the near slope,
    // turned towards the sunrise.
    fillEllipse(art, 58, 184, 14, 16, rgb(60, 44, 54));
    fillEllipse(art, 58, 186, 10, 12, rgb(12, 8, 14));
    fillRect(art, 48, 186, 21, 12, rgb(12, 8, 14));
    paste(art, scaled(standingFigure(heroSheet(Facing::Back)), 2), 116, 142);
    drawTitleText(art, "ESCAPED", 32, 5, rgb(255, 250, 220), rgb(255, 170, 80), rgb(90, 40, 40), rgb(60, 30, 50));
    return finish(art);
}

Image windowPicture()
{
    Image art(16, 16, rgb(30, 24, 36));
    fillEllipse(art, 8, 8, 6, 6, rgb(255, 190, 80));
    fillEllipse(art, 8, 8, 3, 3, rgb(255, 250, 200));
    outline(art, rgb(60, 30, 20));
    return scaled(art, 2);
}
