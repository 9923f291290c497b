// The generated pictures read back through the kit's loaders and drawn as the game draws them.
#include <cmath>
#include <cstdint>
#include <vector>

#include "generated_data.hpp"
#include "screen_pixels.hpp"

namespace {

// Marker backgrounds: after a transparent draw, a pixel still showing this colour was left out of
// the drawing.
constexpr std::uint32_t kMagenta = 0xFF00FF;
constexpr std::uint32_t kCyan = 0x00FFFF;

// This gives brightness from 0 to 255 using weights of 0.299, 0.587 and 0.114. For example, white
// gives 255 and pure green 0x00FF00 gives about 149.7.
double luminance(std::uint32_t c)
{
    return 0.299 * ((c >> 16) & 0xFF) + 0.587 * ((c >> 8) & 0xFF) + 0.114 * (c & 0xFF);
}

struct Size {
    int width = 0, height = 0;
    // The defaulted equality lets EXPECT_EQ compare two sizes directly.
    bool operator==(const Size&) const = default;
};

// A picture's size as the kit draws it: drawn opaque 8 pixels up and left of the screen's corner
// on two different backgrounds, every pixel that differs from a background belongs to it.
Size drawnSize(int handle)
{
    // The shift tells a picture that exactly fills the screen from a larger one. A 640-wide
    // picture drawn at -8 leaves the last 8 columns showing the background and measures 640. A
    // wider picture covers every column and measures 648.
    constexpr int kShift = 8;
    Size size;
    // A picture pixel that happens to match one background still differs from the other, so the
    // two passes together find the full extent.
    for (std::uint32_t background : {0x123456u, 0xEDCBA9u}) {
        paintScreen(background);
        drawPicture(-kShift, -kShift, handle, 0);
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                if (pixelAt(x, y) != background) {
                    // For example, a 48x48 picture drawn at (-8, -8) covers screen columns 0 to
                    // 39. At x = 39 this gives 39 + 1 + 8 = 48.
                    size.width = std::max(size.width, x + 1 + kShift);
                    size.height = std::max(size.height, y + 1 + kShift);
                }
    }
    return size;
}

// Lets gtest print a Size as WxH in failure messages.
std::ostream& operator<<(std::ostream& out, const Size& size) { return out << size.width << "x" << size.height; }

// The black pixels of a 48x48 picture drawn opaque at (0, 0) that cannot be reached from its
// border over black pixels: black inside the item, which would show as holes.
int enclosedBlack()
{
    // One flag per pixel, in row-major order.
    std::vector<int> seen(48 * 48, 0);
    std::vector<std::pair<int, int>> todo;
    // Every border pixel is used as a seed. The corners are pushed twice, and the seen check makes
    // the repeat harmless.
    for (int i = 0; i < 48; ++i)
        for (auto [x, y] : {std::pair{i, 0}, std::pair{i, 47}, std::pair{0, i}, std::pair{47, i}}) todo.push_back({x, y});
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        // The fill reads the screen itself, so the picture must have been drawn at (0, 0) just
        // before this is called. Only pixels of exactly 0 are followed.
        if (x < 0 || y < 0 || x >= 48 || y >= 48 || seen[y * 48 + x] || pixelAt(x, y) != 0) continue;
        seen[y * 48 + x] = 1;
        todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
    int enclosed = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) enclosed += pixelAt(x, y) == 0 && !seen[y * 48 + x];
    return enclosed;
}

// Each 192x48 sheet holds four 48x48 frames side by side, and their handles go into frames. The
// callers expect 0 on success.
int loadSheet(const char* path, int (&frames)[4]) { return loadDividedPicture(path, 4, 4, 1, 48, 48, frames, 0); }

}  // namespace

using GeneratedPictures = GeneratedDataTest;

// Each picture must load with a positive handle and draw at its listed size. window.png only has
// to load.
TEST_F(GeneratedPictures, LoadWithTheirSizes)
{
    const struct {
        const char* path;
        Size size;
    } cases[] = {
        {"Image\\タイトル.jpg", {640, 480}},  {"Image\\GAMEOVER.jpg", {640, 480}}, {"Image\\happyend.jpg", {640, 480}},
        {"Image\\yuka.bmp", {48, 48}},        {"Image\\kabe.bmp", {48, 48}},      {"Image\\denchi.bmp", {48, 48}},
        {"Image\\memo.bmp", {48, 48}},        {"Image\\warp.bmp", {48, 48}},      {"Image\\warpfinal.bmp", {48, 48}},
        {"Image\\key.bmp", {48, 48}},         {"Image\\minimap.bmp", {128, 128}},
        {"Image\\えねみー.png", {192, 48}},   {"Image\\えねみー横.png", {192, 48}}, {"Image\\えねみー横2.png", {192, 48}},
        {"Image\\えねみー後.png", {192, 48}}, {"Image\\主人公前.png", {192, 48}}, {"Image\\主人公左.png", {192, 48}},
        {"Image\\主人公右.png", {192, 48}},   {"Image\\主人公後.png", {192, 48}},
    };
    for (const auto& c : cases) {
        const int handle = loadPicture(c.path, 0);
        ASSERT_GT(handle, 0) << c.path;
        EXPECT_EQ(drawnSize(handle), c.size) << c.path;
    }
    EXPECT_GT(loadPicture("Image\\window.png", 0), 0);
}

TEST_F(GeneratedPictures, TilesHaveNoPureBlackToLeaveOut)
{
    for (const char* path : {"Image\\yuka.bmp", "Image\\kabe.bmp"}) {
        const int tile = loadPicture(path, 0);
        paintScreen(kMagenta);
        // This draw passes 1 in the last argument, where the opaque draws pass 0. Any magenta
        // pixel left in the 48x48 area marks a tile pixel that this draw left out.
        drawPicture(0, 0, tile, 1);
        int leftOut = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) leftOut += pixelAt(x, y) == kMagenta;
        EXPECT_EQ(leftOut, 0) << path;
    }
}

TEST_F(GeneratedPictures, FloorAndWallTilesLookApart)
{
    paintScreen(0);
    // The two tiles are drawn opaque and side by side, the floor at x 0 and the wall at x 48.
    drawPicture(0, 0, loadPicture("Image\\yuka.bmp", 0), 0);
    drawPicture(48, 0, loadPicture("Image\\kabe.bmp", 0), 0);
    double floor = 0.0, wall = 0.0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            // Dividing every term by 2304 builds the mean directly.
            floor += luminance(pixelAt(x, y)) / (48 * 48);
            wall += luminance(pixelAt(48 + x, y)) / (48 * 48);
        }
    // The two means must differ by more than 15 on the 0 to 255 scale.
    EXPECT_GT(std::abs(wall - floor), 15.0) << "mean brightness of floor " << floor << ", wall " << wall;
}

TEST_F(GeneratedPictures, ItemsStandOnBlackWithNoBlackInside)
{
    for (const char* path : {"Image\\key.bmp", "Image\\denchi.bmp", "Image\\memo.bmp", "Image\\warp.bmp",
                             "Image\\warpfinal.bmp"}) {
        const int item = loadPicture(path, 0);
        paintScreen(kMagenta);
        // The item is drawn opaque so that its black shows as 0 rather than as the magenta
        // underneath.
        drawPicture(0, 0, item, 0);
        EXPECT_EQ(pixelAt(0, 0), 0u) << path << ": its corner should be transparent black";
        EXPECT_EQ(enclosedBlack(), 0) << path;
        int shown = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) shown += pixelAt(x, y) != 0;
        // More than 460 of the 2304 pixels must be non-black.
        EXPECT_GT(shown, 48 * 48 / 5) << path << ": too little of the item shows";
    }
}

TEST_F(GeneratedPictures, FinalWarpIsWarmWhereTheWarpIsBlue)
{
    paintScreen(0);
    drawPicture(0, 0, loadPicture("Image\\warp.bmp", 0), 0);
    drawPicture(48, 0, loadPicture("Image\\warpfinal.bmp", 0), 0);
    long warpRed = 0, warpBlue = 0, finalRed = 0, finalBlue = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            warpRed += (pixelAt(x, y) >> 16) & 0xFF;
            warpBlue += pixelAt(x, y) & 0xFF;
            finalRed += (pixelAt(48 + x, y) >> 16) & 0xFF;
            finalBlue += pixelAt(48 + x, y) & 0xFF;
        }
    // In the warp, blue must outweigh red by more than twice. In the final warp, red must outweigh
    // blue by the same margin.
    EXPECT_GT(warpBlue, 2 * warpRed);
    EXPECT_GT(finalRed, 2 * finalBlue);
}

TEST_F(GeneratedPictures, SpriteFramesAreFiguresOnTransparency)
{
    for (const char* path : {"Image\\えねみー.png", "Image\\えねみー横.png", "Image\\えねみー横2.png", "Image\\えねみー後.png",
                             "Image\\主人公前.png", "Image\\主人公左.png", "Image\\主人公右.png", "Image\\主人公後.png"}) {
        int frames[4];
        ASSERT_EQ(loadSheet(path, frames), 0) << path;
        std::vector<std::uint32_t> drawn[4];
        for (int i = 0; i < 4; ++i) {
            paintScreen(kMagenta);
            // The frame is drawn with transparency on magenta, so every non-magenta pixel belongs
            // to the figure.
            drawPicture(0, 0, frames[i], 1);
            int figure = 0;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 48; ++x) {
                    figure += pixelAt(x, y) != kMagenta;
                    drawn[i].push_back(pixelAt(x, y));
                }
            EXPECT_EQ(pixelAt(0, 0), kMagenta) << path << " frame " << i;
            EXPECT_EQ(pixelAt(47, 47), kMagenta) << path << " frame " << i;
            // The figure must cover more than 300 of the 2304 pixels, while the corners checked
            // above stay transparent.
            EXPECT_GT(figure, 300) << path << " frame " << i;
        }
        // The figure moves: standing and the three walking poses all differ.
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j) EXPECT_TRUE(drawn[i] != drawn[j]) << path << " frames " << i << " and " << j;
    }
}

TEST_F(GeneratedPictures, RightSheetsMirrorTheLeftSheets)
{
    const struct {
        const char* left;
        const char* right;
    } pairs[] = {{"Image\\主人公左.png", "Image\\主人公右.png"}, {"Image\\えねみー横.png", "Image\\えねみー横2.png"}};
    for (const auto& pair : pairs) {
        int left[4], right[4];
        ASSERT_EQ(loadSheet(pair.left, left), 0);
        ASSERT_EQ(loadSheet(pair.right, right), 0);
        for (int i = 0; i < 4; ++i) {
            // The background is neither black nor magenta, so transparent pixels also have to line
            // up in the mirror.
            paintScreen(0x406080);
            drawPicture(0, 0, right[i], 1);
            // Right frame i is compared with left frame 3 - i read backwards. For example, pixel x
            // = 0 of the right frame is matched against screen x = 147, the left frame's last
            // column.
            drawPicture(100, 0, left[3 - i], 1);
            int differing = 0;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 48; ++x) differing += pixelAt(x, y) != pixelAt(100 + 47 - x, y);
            EXPECT_EQ(differing, 0) << pair.right << " frame " << i << " against " << pair.left << " frame " << 3 - i;
        }
    }
}

TEST_F(GeneratedPictures, LightMasksLightTheCellAndItsNeighbours)
{
    const struct {
        const char* path;
        double minRadius, maxRadius;
        bool lightsNeighbours;
    } cases[] = {
        {"Image\\mask1.bmp", 10.0, 70.0, false},
        {"image\\mask2.bmp", 98.0, 112.0, true},
        {"image\\mask3.bmp", 98.0, 120.0, true},
    };
    for (const auto& c : cases) {
        const int mask = loadMaskPicture(c.path);
        ASSERT_GT(mask, 0) << c.path;
        // Only what the mask lights keeps the black under it; the rest turns white.
        paintScreen(0);
        beginMaskScreen();
        // The mask is placed at (200, 120), and every lit pixel must fall within the 240x240
        // square that starts there.
        combineMask(200, 120, mask, 1);
        drawRectangle(0, 0, kScreenWidth, kScreenHeight, 0xFFFFFF, 1);
        endMaskScreen();
        int lit = 0;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                if (pixelAt(x, y) == 0) {
                    ++lit;
                    EXPECT_TRUE(x >= 200 && x < 440 && y >= 120 && y < 360) << c.path << " lit outside: " << x << "," << y;
                }
        // This is the radius of a disc with the same lit area. For example, 31416 lit pixels gives
        // a radius of 100.
        const double radius = std::sqrt(lit / 3.14159265);
        EXPECT_GE(radius, c.minRadius) << c.path;
        EXPECT_LE(radius, c.maxRadius) << c.path;
        // The player's cell: the mask's 48x48 middle, all lit.
        for (int y = 96; y < 144; ++y)
            for (int x = 96; x < 144; ++x) ASSERT_EQ(pixelAt(200 + x, 120 + y), 0u) << c.path << " at " << x << "," << y;
        if (!c.lightsNeighbours) continue;
        // These are the centres of the four neighbouring cells, 48 pixels from the middle at 120.
        for (auto [x, y] : {std::pair{72, 120}, std::pair{168, 120}, std::pair{120, 72}, std::pair{120, 168}})
            EXPECT_EQ(pixelAt(200 + x, 120 + y), 0u) << c.path << " leaves the neighbour at " << x << "," << y << " dark";
    }
}

TEST_F(GeneratedPictures, MinimapRoomsSitUnderThePlayersDisc)
{
    const int minimap = loadPicture("Image\\minimap.bmp", 0);
    paintScreen(0);
    // A cyan panel covers the right-hand strip from x 480 to 639, so any cyan still showing
    // belongs to the panel and not to the minimap.
    drawRectangle(480, 0, 639, 479, kCyan, 1);
    drawPicture(495, 336, minimap, 1);
    // Each room's square (about 38 pixels) is centred on its disc of radius 19 at
    // (517 + 42c, 358 + 42r): its corners lie just inside the disc's box, the panel just outside.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // For example, room 0,0 has its centre at (517, 358), which is 22 pixels in from the
            // minimap's corner at (495, 336).
            const int cx = 517 + 42 * c, cy = 358 + 42 * r;
            for (int sx : {-1, 1})
                for (int sy : {-1, 1}) {
                    // A point 17 pixels along the diagonal from the centre must be covered by the
                    // room. A point 21 pixels along must still show the panel.
                    EXPECT_NE(pixelAt(cx + 17 * sx, cy + 17 * sy), kCyan) << "room " << c << "," << r;
                    EXPECT_EQ(pixelAt(cx + 21 * sx, cy + 21 * sy), kCyan) << "room " << c << "," << r;
                }
        }
}

TEST_F(GeneratedPictures, ScreensLeaveTheirPromptReadable)
{
    // "PLESS Z KEY": eleven letters of 8x16 pixels, white at (520, 460) or blue at (230, 284).
    const struct {
        const char* path;
        int x, y;
        bool whitePrompt;
    } cases[] = {
        {"Image\\タイトル.jpg", 520, 460, true},
        {"Image\\happyend.jpg", 520, 460, true},
        {"Image\\GAMEOVER.jpg", 230, 284, false},
    };
    for (const auto& c : cases) {
        drawPicture(0, 0, loadPicture(c.path, 0), 0);
        // The extremes start at the opposite ends of the 0 to 255 scale, so the first pixel read
        // sets both.
        double brightest = 0.0, darkest = 255.0;
        for (int y = c.y; y < c.y + 16; ++y)
            for (int x = c.x; x < c.x + 88; ++x) {
                brightest = std::max(brightest, luminance(pixelAt(x, y)));
                darkest = std::min(darkest, luminance(pixelAt(x, y)));
            }
        if (c.whitePrompt) {
            // A white prompt needs a dark area under it, below 90. A blue prompt needs a bright
            // area, above 150 at every pixel.
            EXPECT_LT(brightest, 90.0) << c.path << ": too bright under the white prompt";
        } else {
            EXPECT_GT(darkest, 150.0) << c.path << ": too dark under the blue prompt";
        }
    }
}
