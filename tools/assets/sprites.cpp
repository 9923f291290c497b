/*
 * Builds the hero's and the enemy's four-frame walking sheets from text grids. frameOf checks a
 * View's rows and paints a ground shadow, then the frame's legs at row 18, then the body, lifted a
 * pixel on the passing frame. An optional hook then adds a lantern or eye glow, and the 24x24 art
 * is doubled; sheetOf lays the four 48x48 frames side by side. Views and palettes are function
 * statics built on first use, and right-facing sheets come from the left ones through mirrored.
 */
#include "sprites.hpp"

#include <array>
#include <stdexcept>

#include "pixel_grid.hpp"
#include "shapes.hpp"

namespace {

// Figures are drawn on a 24x24 grid of art pixels, each shown as 2x2 screen pixels.
constexpr int kArt = 24;
// A frame's size on the sheet: the 24-pixel art doubled by frameOf.
constexpr int kFrame = 48;

// One view of a figure: the body (rows 0..18, drawn over the legs) and four leg poses
// (rows 18..23), one per frame.
struct View {
    // Rows of exactly 24 characters; the bodies shown have 19 rows, so their last row lands on row
    // 18, the legs' top row.
    Grid body;
    // Indexed by frame number, 0 to 3.
    std::array<Grid, 4> legs;
};

// The body rises one pixel in the passing pose of the walk, between the two strides.
constexpr bool kRises[4] = {false, false, true, false};

// The legs of a walk: standing, one stride, standing again as the body passes over them, the
// other stride.
std::array<Grid, 4> walk(const Grid& stand, const Grid& stride, const Grid& otherStride)
{
    // Frames 0 and 2 share the standing legs; kRises lifts only frame 2's body, which is what
    // tells them apart.
    return {stand, stride, stand, otherStride};
}

void checkGrid(const Grid& grid)
{
    // Only widths are checked; a wrong row throws logic_error naming it, so a mistyped grid stops
    // the run.
    for (const std::string& row : grid)
        if (row.size() != static_cast<std::size_t>(kArt)) throw std::logic_error("sprite row of wrong width: " + row);
}

Image frameOf(const View& view, const Palette& palette, int frame, void (*extra)(Image&, int frame, int rise))
{
    // Checked on every frame drawn, but only the body and this frame's legs.
    checkGrid(view.body);
    checkGrid(view.legs[frame]);
    // Starts transparent, as in gridImage, so only painted pixels show.
    Image art(kArt, kArt);
    // A soft shadow on the ground under the feet.
    fillEllipse(art, 12.0, 22.5, 6.5, 1.6, rgb(0, 0, 0, 90));
    // Only frame 2 rises: rise is 1 there and 0 on frames 0, 1 and 3.
    const int rise = kRises[frame] ? 1 : 0;
    // Legs go first so the body's bottom row, painted next, covers their top row wherever both
    // have pixels.
    paintGrid(art, view.legs[frame], palette, 0, 18);
    // Drawn at y = -rise. On frame 2 the body's first row falls at -1, and that row is all '.' in
    // every view here, so nothing is painted there.
    paintGrid(art, view.body, palette, 0, -rise);
    // Hooks get frame and rise so what they add follows the swing and the body's lift.
    if (extra != nullptr) extra(art, frame, rise);
    // The 24x24 art becomes a 48x48 frame.
    return scaled(art, 2);
}

Image sheetOf(const View& view, const Palette& palette, void (*extra)(Image&, int, int))
{
    Image sheet(4 * kFrame, kFrame);
    // Frame i starts at x = i * 48, so the 192x48 sheet reads left to right in walk order.
    for (int i = 0; i < 4; ++i) paste(sheet, frameOf(view, palette, i, extra), i * kFrame, 0);
    return sheet;
}

// ---- The hero: a small figure in a red hood and cape, a lantern in hand.

const Palette& heroPalette()
{
    // Built on first call; characters the palette lacks, such as '.', are skipped by paintGrid.
    static const Palette palette = {
        {'K', rgb(26, 16, 30)},    {'h', rgb(104, 28, 38)},   {'H', rgb(156, 44, 50)},  {'L', rgb(210, 86, 70)},
        {'f', rgb(168, 110, 86)},  {'F', rgb(232, 184, 142)}, {'e', rgb(34, 20, 34)},   {'t', rgb(98, 70, 46)},
        {'T', rgb(140, 104, 66)},  {'w', rgb(64, 44, 30)},    {'b', rgb(64, 44, 38)},   {'B', rgb(96, 68, 54)},
        {'l', rgb(90, 76, 60)},    {'y', rgb(255, 196, 70)},  {'Y', rgb(255, 250, 214)},
    };
    return palette;
}

// Five columns wide, so it never passes through checkGrid; it takes its colours from heroPalette.
const Grid kLantern = {
    "..K..",
    ".KlK.",
    "KlllK",
    "KyYyK",
    "KyyyK",
    "KlllK",
    ".KKK.",
};

// The lantern with its glow, hanging with its top at (x, y).
void drawLantern(Image& art, int x, int y)
{
    // Two faint glows, the larger and fainter one first, centred near the middle of the 5x7
    // lantern; the lantern is painted on top.
    fillEllipse(art, x + 2.5, y + 4.0, 6.0, 5.5, rgb(255, 200, 90, 40));
    fillEllipse(art, x + 2.5, y + 4.0, 4.0, 3.8, rgb(255, 210, 110, 50));
    paintGrid(art, kLantern, heroPalette(), x, y);
}

// The lantern swings a little as the hero walks.
constexpr int kSwing[4] = {0, -1, 0, 1};

// Top-left at x 1 plus the swing, y 14 minus the rise: frame 1 at (0, 14), frame 2 at (1, 13),
// frame 3 at (2, 14).
void frontLantern(Image& art, int frame, int rise) { drawLantern(art, 1 + kSwing[frame], 14 - rise); }
// The swing is subtracted, so over frames 1 and 3 it moves the other way, x 19 then 17; it also
// hangs one row higher.
void backLantern(Image& art, int frame, int rise) { drawLantern(art, 18 - kSwing[frame], 13 - rise); }
// Like the front lantern, one column further right.
void sideLantern(Image& art, int frame, int rise) { drawLantern(art, 2 + kSwing[frame], 14 - rise); }

// Facing the viewer: standing, then one stride and the other.
const Grid kHeroFrontLegs[3] = {
    {"......KttttKKttttK......",
     ".......KtttKKtttK.......",
     ".......KbbbKKbbbK.......",
     "......KbBbbKKbbBbK......",
     "......KKKKK..KKKKK......",
     "........................"},
    {"......KttttKKttttK......",
     ".......KtttKKtttK.......",
     ".......KbbbKKtttK.......",
     "......KbBbbKKbbbK.......",
     "......KKKKKKbbBbK.......",
     "...........KKKKK........"},
    {"......KttttKKttttK......",
     ".......KtttKKtttK.......",
     ".......KtttKKbbbK.......",
     ".......KbbbKKbbBbK......",
     ".......KbBbbKKKKKK......",
     "........KKKKK..........."},
};

// Standing legs on frames 0 and 2, strides on 1 and 3.
const View& heroFront()
{
    static const View view = {
        {"........................",
         "..........KKKK..........",
         "........KKHHHHKK........",
         ".......KHHHHLLHHK.......",
         "......KHHHHHHLLHHK......",
         "......KHHKKKKKKHHK......",
         ".....KHHKfFFFFfKHHK.....",
         ".....KHHKFeFFeFKHHK.....",
         ".....KhHKfFFFFfKHhK.....",
         ".....KhHHKKffKKHHhK.....",
         "....KhhHHHHKKHHHHhhK....",
         "....KhHHHHHHHHHHHHhK....",
         "...KKhHHtttTTtttHHhKK...",
         "...KFKhHtttTTtttHhKFK...",
         "...KFKhHwwwwwwwwHhKFK...",
         "....KKhHttTTTTttHhKK....",
         ".....KhHHttTTttHHhK.....",
         ".....KhhHHHHHHHHhhK.....",
         "......KKhhhhhhhhKK......"},
        walk(kHeroFrontLegs[0], kHeroFrontLegs[1], kHeroFrontLegs[2]),
    };
    return view;
}

// Reuses the front legs with the strides swapped: frame 1 shows the pose the front view shows on
// frame 3.
const View& heroBack()
{
    static const View view = {
        {"........................",
         "..........KKKK..........",
         "........KKHHHHKK........",
         ".......KHHHHHHHHK.......",
         "......KHHLLHHHHHHK......",
         "......KHLLHHHHHHHK......",
         ".....KHHLHHHHHHHHHK.....",
         ".....KHHHHHHHHHHHHK.....",
         ".....KhHHHHHHHHHHhK.....",
         ".....KhhHHHHHHHHhhK.....",
         "....KhhhHHHHHHHHhhhK....",
         "....KhHHhHHHHHHhHHhK....",
         "...KKhHHHhHHHHhHHHhKK...",
         "...KFKhHHHhHHhHHHhKFK...",
         "...KFKhHHHHhhHHHHhKFK...",
         "....KKhHHHHhhHHHHhKK....",
         ".....KhHHHHhhHHHHhK.....",
         ".....KhhHHHhhHHHhhK.....",
         "......KKhhhhhhhhKK......"},
        walk(kHeroFrontLegs[0], kHeroFrontLegs[2], kHeroFrontLegs[1]),
    };
    return view;
}

// Has its own side legs; the right view is this one mirrored by heroSheet.
const View& heroLeft()
{
    static const View view = {
        {"........................",
         "..........KKKKK.........",
         "........KKHHHHHK........",
         ".......KHHHHHLLHK.......",
         "......KHHHHHHHLLHK......",
         "......KKKKHHHHHLHK......",
         ".....KfFFKHHHHHHHK......",
         ".....KFeFKhHHHHHHK......",
         ".....KFFFKhHHHHHhK......",
         "......KfFKhhHHHHhK......",
         ".......KKhHHHHHHhhK.....",
         "......KhHHHHHHHHHHhK....",
         "......KhHtttHHHHHHhK....",
         ".....KFKttTtHHHHHHhK....",
         ".....KFKttTtHHHHHhK.....",
         "......KKwwwwHHHHHhK.....",
         "......KttTTtHHHHhhK.....",
         "......KhttttHHHHhK......",
         ".......KKhhhhhhhKK......"},
        walk({"........KttttK..........",
              "........KtttK...........",
              "........KbbbK...........",
              ".......KbBbbK...........",
              ".......KKKKKK...........",
              "........................"},
             {"........KttttK..........",
              ".......KTTtKttK.........",
              "......KbbbK.KbbK........",
              ".....KbBbbK.KbBbK.......",
              ".....KKKKK..KKKKK.......",
              "........................"},
             {"........KttttK..........",
              ".......KttKTTtK.........",
              "......KbbK.KbbbK........",
              ".....KbBbK.KbBbbK.......",
              ".....KKKKK..KKKKK.......",
              "........................"}),
    };
    return view;
}

// ---- The enemy: a hunched, grey-green ghoul with red eyes, claws and rags.

const Palette& enemyPalette()
{
    // Only 'r', 'R', 'w' and 'x' have red above 200, the test gameOverScreen uses to keep pixels
    // untinted in the ghoul's silhouette.
    static const Palette palette = {
        {'K', rgb(16, 22, 18)},    {'d', rgb(58, 84, 62)},    {'m', rgb(96, 132, 90)},  {'l', rgb(150, 180, 120)},
        {'r', rgb(230, 40, 26)},   {'R', rgb(255, 226, 160)}, {'o', rgb(74, 12, 18)},   {'w', rgb(232, 226, 200)},
        {'c', rgb(44, 36, 50)},    {'C', rgb(78, 64, 88)},    {'x', rgb(224, 216, 182)},
    };
    return palette;
}

// The eyes glow into the dark around them.
void eyeGlow(Image& art, double x, double y)
{
    // A small translucent disc, 2.2 by 1.6 pixels in radius, blended over the pixels around the
    // eye.
    fillEllipse(art, x, y, 2.2, 1.6, rgb(255, 40, 20, 70));
}

// Centred on the 'R' pixels at columns 9 and 14 of row 6 in enemyFront's body, and raised with the
// body on the rise frame; the frame number is unused.
void frontEyes(Image& art, int, int rise)
{
    eyeGlow(art, 9.5, 6.5 - rise);
    eyeGlow(art, 14.5, 6.5 - rise);
}

// Centred on the 'R' at column 5 of row 6 in enemyLeft's body.
void sideEyes(Image& art, int, int rise) { eyeGlow(art, 5.5, 6.5 - rise); }

// Facing the viewer: standing, then one stride and the other.
const Grid kEnemyFrontLegs[3] = {
    {"........KddKKddK........",
     "........KdmKKmdK........",
     "........KdmKKmdK........",
     ".......KddmKKmddK.......",
     ".......KKKKKKKKKK.......",
     "........................"},
    {"........KddKKddK........",
     "........KdmKKmdK........",
     "........KdmKKmdK........",
     ".......KddmKKmdK........",
     ".......KKKKKKmddK.......",
     "............KKKKK......."},
    {"........KddKKddK........",
     "........KdmKKmdK........",
     "........KdmKKmdK........",
     "........KdmKKmddK.......",
     ".......KddmKKKKKK.......",
     ".......KKKKK............"},
};

// The legs follow the same walk as the hero's front view.
const View& enemyFront()
{
    static const View view = {
        {"........................",
         "........................",
         ".........KKKKKK.........",
         "........KmmllmmK........",
         ".......KmlllllmmK.......",
         ".......KmmmmmmmmK.......",
         ".......KdRrmmrRdK.......",
         ".......KdmmmmmmdK.......",
         "........KowwwwoK........",
         ".....KKmmKooooKmmKK.....",
         "....KmmlmmmKKmmmlmmK....",
         "...KmmlmmmmmmmmmmlmmK...",
         "...KmlmKdmmmmmmdKmlmK...",
         "...KmmK.KdmmmmdK.KmmK...",
         "...KmdK.KCCCCCCK.KdmK...",
         "..KmmdK.KCcCCcCK.KdmmK..",
         "..KxmK..KcCccCcK..KmxK..",
         "..KxKxK.KCcKKcCK.KxKxK..",
         "...K.K..KKdKKdKK..K.K..."},
        walk(kEnemyFrontLegs[0], kEnemyFrontLegs[1], kEnemyFrontLegs[2]),
    };
    return view;
}

// Strides are swapped as in heroBack; enemySheet draws this view with no hook, so it has no eye
// glow.
const View& enemyBack()
{
    static const View view = {
        {"........................",
         "........................",
         ".........KKKKKK.........",
         "........KmmmmmmK........",
         ".......KmmlllmmmK.......",
         ".......KmllmmmmmK.......",
         ".......KmmmmmmmdK.......",
         ".......KdmmmmmmdK.......",
         "........KddmmddK........",
         ".....KKmmKdddKKmmKK.....",
         "....KmmlmmmlmmmmlmmK....",
         "...KmmlmmmmlmmmmmlmmK...",
         "...KmlmKdmmlmmmmdKmlmK..",
         "...KmmK.KdmlmmmdK.KmmK..",
         "...KmdK.KCCCCCCK.KdmK...",
         "..KmmdK.KCcCCcCK.KdmmK..",
         "..KxmK..KcCccCcK..KmxK..",
         "..KxKxK.KCcKKcCK.KxKxK..",
         "...K.K..KKdKKdKK..K.K..."},
        walk(kEnemyFrontLegs[0], kEnemyFrontLegs[2], kEnemyFrontLegs[1]),
    };
    return view;
}

// Has side legs of its own; the right view is mirrored from it.
const View& enemyLeft()
{
    static const View view = {
        {"........................",
         "........................",
         "........................",
         "......KKKKK.............",
         ".....KmmllmK............",
         "....KmmlllmmK...........",
         "....KRrmmmmmdK..........",
         "....KmmmmmmmdK..........",
         "....KwwwmmmdKKKK........",
         "....KoooKmmdmmmmKK......",
         ".....KKKmmmmmlmmmmK.....",
         "......KmmmmmmmlmmmK.....",
         ".....KmmdKdmmmmlmmdK....",
         "....KmmdK.KdmmmmmmdK....",
         "...KxmdK..KCCCCCCCK.....",
         "...KxKxK..KCcCcCcCK.....",
         "....K.K...KcCcCcCK......",
         "..........KCcKcCcK......",
         "..........KKdKKdKK......"},
        walk({"..........KddKdK........",
              "..........KdmKdK........",
              "..........KdmKdK........",
              ".........KddmKdK........",
              ".........KKKKKKK........",
              "........................"},
             {"..........KddKdK........",
              ".........KdmK.KdK.......",
              "........KdmK...KdK......",
              ".......KddmK...KddK.....",
              ".......KKKK....KKKK.....",
              "........................"},
             {"..........KddKdK........",
              "..........KdKKmdK.......",
              ".........KdK..KmdK......",
              "........KddK..KmddK.....",
              "........KKKK...KKKK.....",
              "........................"}),
    };
    return view;
}

}  // namespace

Image heroSheet(Facing facing)
{
    switch (facing) {
    case Facing::Front: return sheetOf(heroFront(), heroPalette(), frontLantern);
    case Facing::Back: return sheetOf(heroBack(), heroPalette(), backLantern);
    case Facing::Left: return sheetOf(heroLeft(), heroPalette(), sideLantern);
    // Right leaves the switch and, like any value not handled above, gets the left sheet mirrored.
    case Facing::Right: break;
    }
    return mirrored(heroSheet(Facing::Left));
}

Image enemySheet(Facing facing)
{
    switch (facing) {
    case Facing::Front: return sheetOf(enemyFront(), enemyPalette(), frontEyes);
    // No hook: nothing is drawn over the back view.
    case Facing::Back: return sheetOf(enemyBack(), enemyPalette(), nullptr);
    case Facing::Left: return sheetOf(enemyLeft(), enemyPalette(), sideEyes);
    case Facing::Right: break;
    }
    return mirrored(enemySheet(Facing::Left));
}
