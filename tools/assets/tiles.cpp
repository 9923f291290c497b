#include "tiles.hpp"

#include <cmath>

#include "rng.hpp"
#include "shapes.hpp"

namespace {

// The tiles are drawn on a 24x24 grid of art pixels, each shown as 2x2 screen pixels.
constexpr int kArt = 24;

struct Block {
    int x, y, w, h;
};

// One stone or brick: a tinted face with a lit top-left rim and a shaded bottom-right rim.
void drawBlock(Image& art, Block b, Rgba face, Rgba light, Rgba dark, Rng& rng)
{
    for (int y = b.y; y < b.y + b.h; ++y)
        for (int x = b.x; x < b.x + b.w; ++x) {
            const int px = (x + kArt) % kArt;
            const int py = (y + kArt) % kArt;
            Rgba colour = shade(face, 1.0 + 0.07 * rng.signedUnit());
            if (y == b.y || x == b.x) colour = light;
            if (y == b.y + b.h - 1 || x == b.x + b.w - 1) colour = dark;
            art.at(px, py) = colour;
        }
}

// Small pits worn into the stone, each a darker pixel with a lit lower edge.
void drawPit(Image& art, int x, int y)
{
    art.at(x, y) = shade(art.at(x, y), 0.7);
    art.at(x, y + 1) = shade(art.at(x, y + 1), 1.12);
}

}  // namespace

Image floorTile()
{
    Rng rng(101);
    const Rgba mortar = rgb(24, 24, 30);
    Image art(kArt, kArt, mortar);
    // Flagstones of two courses, the joints of the lower course offset from the upper one.
    const Block stones[] = {{1, 1, 10, 11}, {12, 1, 12, 7}, {12, 9, 12, 3}, {1, 13, 6, 11},
                            {8, 13, 9, 11}, {18, 13, 6, 5}, {18, 19, 6, 5}};
    for (const Block& stone : stones) {
        const double tint = 0.9 + 0.2 * rng.unit();
        const Rgba face = shade(rgb(74, 72, 84), tint);
        drawBlock(art, stone, face, shade(face, 1.25), shade(face, 0.72), rng);
    }
    drawPit(art, 4, 5);
    drawPit(art, 8, 8);
    drawPit(art, 15, 4);
    drawPit(art, 11, 18);
    drawPit(art, 20, 15);
    // Moss in two joints.
    const Rgba moss = rgb(52, 70, 46);
    for (auto [x, y] : {std::pair{11, 3}, std::pair{11, 4}, std::pair{17, 20}, std::pair{7, 12}}) art.at(x, y) = moss;
    Image tile = scaled(art, 2);
    removePureBlack(tile);
    return tile;
}

Image wallTile()
{
    Rng rng(202);
    const Rgba mortar = rgb(46, 34, 30);
    Image art(kArt, kArt, mortar);
    // Four courses of bricks, every other course shifted by half a brick; bricks wrap around
    // the tile's edges so that neighbouring walls join into one masonry.
    for (int course = 0; course < 4; ++course) {
        const int shift = course % 2 == 0 ? 0 : 4;
        for (int i = 0; i < 3; ++i) {
            const double tint = 0.85 + 0.3 * rng.unit();
            const Rgba face = shade(rgb(132, 100, 82), tint);
            drawBlock(art, {shift + 8 * i, course * 6, 7, 5}, face, shade(face, 1.3), shade(face, 0.7), rng);
        }
    }
    // The top of the wall is lit from above, its foot sits in shadow.
    for (int x = 0; x < kArt; ++x) {
        art.at(x, 0) = shade(art.at(x, 0), 1.15);
        art.at(x, kArt - 1) = shade(art.at(x, kArt - 1), 0.6);
    }
    Image tile = scaled(art, 2);
    removePureBlack(tile);
    return tile;
}
