// Shapes on the back buffer: colours, rectangles (second corner exclusive), discs and rings,
// clipping at the window's edges.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "kit_folder.hpp"

namespace {

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGrey = 0x404040;

// Every pixel of the back buffer is `expected(x, y) ? color : kGrey`.
void expectScreen(const std::function<bool(int, int)>& expected, std::uint32_t color)
{
    // Every wrong pixel is counted, but only the first five are reported, so a broken shape does
    // not flood the output.
    int wrong = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (pixelAt(x, y) != (expected(x, y) ? color : kGrey) && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << pixelAt(x, y);
    EXPECT_EQ(wrong, 0);
}

class DrawingTest : public KitFolderTest {
protected:
    void SetUp() override
    {
        KitFolderTest::SetUp();
        // Each test starts from an all-grey screen, so any pixel a shape touches shows up as
        // something other than kGrey.
        paintScreen(kGrey);
    }
};

TEST(ColorOf, PacksRedGreenBlueAndClampsEachChannel)
{
    struct Case { int r, g, b; unsigned expected; };
    // Each channel is clamped to 0..255 before packing: {300, -5, 256} gives FF, 00, FF, so
    // 0xFF00FF.
    const Case cases[] = {
        {0, 0, 0, 0x000000}, {255, 255, 255, 0xFFFFFF}, {0, 255, 255, 0x00FFFF},
        {0x12, 0x34, 0x56, 0x123456}, {300, -5, 256, 0xFF00FF}, {-1, 1000, 7, 0x00FF07},
    };
    for (const Case& c : cases) EXPECT_EQ(colorOf(c.r, c.g, c.b), c.expected) << c.r << "," << c.g << "," << c.b;
}

TEST_F(DrawingTest, ClearScreenBlackensEverything)
{
    EXPECT_EQ(clearScreen(), 0);
    // Counts the pixels that are not black; after clearScreen it must be none.
    EXPECT_EQ(countOtherThan(0), 0);
}

TEST_F(DrawingTest, FilledRectangleLeavesOutItsSecondCornerWhicheverOrderTheCornersCome)
{
    struct Case { int x1, y1, x2, y2; };
    // The same rectangle given with its corners swapped every way; each draws x 10..12 and y
    // 20..21, so the larger corner is left out whichever argument holds it.
    const Case cases[] = {{10, 20, 13, 22}, {13, 22, 10, 20}, {13, 20, 10, 22}, {10, 22, 13, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        paintScreen(kGrey);
        EXPECT_EQ(drawRectangle(c.x1, c.y1, c.x2, c.y2, kRed, 1), 0);
        expectScreen([](int x, int y) { return x >= 10 && x <= 12 && y >= 20 && y <= 21; }, kRed);
    }
}

TEST_F(DrawingTest, EmptyRectanglesDrawNothing)
{
    // A filled rectangle of zero width and a frame of zero height.
    drawRectangle(5, 5, 5, 50, kRed, 1);
    drawRectangle(5, 5, 50, 5, kRed, 0);
    EXPECT_EQ(countOtherThan(kGrey), 0);
}

TEST_F(DrawingTest, FrameIsTheOnePixelBorderOfTheFilledRectangle)
{
    drawRectangle(100, 50, 106, 54, kRed, 0);
    expectScreen([](int x, int y) {
        // The frame's corners 100,50 to 106,54 give the filled area x 100..105, y 50..53, and the
        // frame is its outermost ring of pixels.
        bool inside = x >= 100 && x <= 105 && y >= 50 && y <= 53;
        return inside && (x == 100 || x == 105 || y == 50 || y == 53);
    }, kRed);
}

TEST_F(DrawingTest, ThinFramesAreFilled)
{
    // A frame one pixel wide (x 7 only) or one pixel high (y 7 only) has no inside, so it comes
    // out as a solid column of five pixels and a solid row of five pixels.
    drawRectangle(7, 7, 8, 12, kRed, 0);
    drawRectangle(20, 7, 25, 8, kRed, 0);
    expectScreen([](int x, int y) { return (x == 7 && y >= 7 && y <= 11) || (y == 7 && x >= 20 && x <= 24); }, kRed);
}

// The panel of the play screen: its far corner (639, 479) is exclusive, so the window's last
// column and row keep what they had.
TEST_F(DrawingTest, PanelLeavesTheLastColumnAndRow)
{
    // Of the 640 by 480 window, only x 480..638 and y 0..478 change.
    drawRectangle(480, 0, 639, 479, kRed, 1);
    expectScreen([](int x, int y) { return x >= 480 && x <= 638 && y <= 478; }, kRed);
}

TEST_F(DrawingTest, RectanglesAreClippedAtEveryEdge)
{
    // An expected box with left greater than right, as {1, 1, 0, 0}, matches no pixel, so those
    // cases expect an untouched screen.
    struct Case { int x1, y1, x2, y2, left, top, right, bottom; };  // right, bottom inclusive
    const Case cases[] = {
        {-100, -100, 5, 5, 0, 0, 4, 4},
        {630, 470, 900, 900, 630, 470, 639, 479},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 639, 479},
        {-50, 200, 10, 202, 0, 200, 9, 201},
        {700, 500, 800, 600, 1, 1, 0, 0},  // wholly outside: nothing
        {-20, -20, -10, -10, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        paintScreen(kGrey);
        // The INT_MIN to INT_MAX case must clip to the whole window without the corner arithmetic
        // going wrong.
        drawRectangle(c.x1, c.y1, c.x2, c.y2, kRed, 1);
        expectScreen([&](int x, int y) { return x >= c.left && x <= c.right && y >= c.top && y <= c.bottom; }, kRed);
    }
}

TEST_F(DrawingTest, FramesAreClippedWithoutDrawingTheirCutEdges)
{
    // The frame's top and left edges lie off the window and are not drawn at the window's edge;
    // only its right column and bottom row (19) show.
    drawRectangle(-10, -10, 20, 20, kRed, 0);
    expectScreen([](int x, int y) { return (x == 19 && y <= 19) || (y == 19 && x <= 19); }, kRed);
}

TEST_F(DrawingTest, FilledDiscHoldsThePixelsWithinTheRadius)
{
    struct Case { int cx, cy, r; };
    // Radius 0 gives the centre pixel alone and radius 1 the centre and its four neighbours, by
    // the dx² + dy² <= r² rule checked below.
    const Case cases[] = {{559, 442, 19}, {100, 100, 0}, {100, 100, 1}, {300, 200, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.r);
        paintScreen(kGrey);
        EXPECT_EQ(drawCircleAt(c.cx, c.cy, c.r, kRed, 1), 0);
        expectScreen([&](int x, int y) {
            int dx = x - c.cx, dy = y - c.cy;
            return dx * dx + dy * dy <= c.r * c.r;
        }, kRed);
    }
}

TEST_F(DrawingTest, RingIsTheDiscWithoutTheDiscOneSmaller)
{
    drawCircleAt(200, 200, 10, kRed, 0);
    expectScreen([](int x, int y) {
        int d = (x - 200) * (x - 200) + (y - 200) * (y - 200);
        // d in (81, 100]: the disc of radius 10 without the disc of radius 9; (200, 190) has d =
        // 100 and is in the ring, the centre has d = 0 and is not.
        return d <= 100 && d > 81;
    }, kRed);
    EXPECT_EQ(pixelAt(200, 190), kRed);
    EXPECT_EQ(pixelAt(200, 200), kGrey);
}

TEST_F(DrawingTest, DiscsAreClippedAndNegativeRadiiDrawNothing)
{
    drawCircleAt(0, 0, 10, kRed, 1);
    drawCircleAt(639, 479, 3, kRed, 1);
    drawCircleAt(-1000, 240, 20, kRed, 1);
    // A ring with extreme centre and radius must draw nothing in the window; the expected screen
    // holds only the two corner discs.
    drawCircleAt(INT_MAX, INT_MIN, INT_MAX, kRed, 0);
    drawCircleAt(300, 300, -4, kRed, 1);
    expectScreen([](int x, int y) {
        // The disc at the origin shows only its quarter inside the window, and the one at (639,
        // 479) only the opposite quarter.
        bool corner = x * x + y * y <= 100;
        bool farCorner = (639 - x) * (639 - x) + (479 - y) * (479 - y) <= 9;
        return corner || farCorner;
    }, kRed);
}

}  // namespace
