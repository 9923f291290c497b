// Texts: one line in the 16-pixel gothic, in one colour only, clipped and masked.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "kit_folder.hpp"

namespace {

constexpr std::uint32_t kGrey = 0x404040;
constexpr std::uint32_t kBlue = 0x0000FF;

// Starts inverted so the first ink pixel sets all four edges at once; a count of 0 means no ink
// was found and the edges stay at INT_MAX and -1.
struct Box {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;  // inclusive
    int count = 0;
};

// Where the back buffer is not grey; every such pixel must be `color`.
Box inkBox(std::uint32_t color)
{
    Box box;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            std::uint32_t pixel = pixelAt(x, y);
            if (pixel == kGrey) continue;
            EXPECT_EQ(pixel, color) << "at " << x << "," << y;
            // Each ink pixel widens the box: pixels at (3,5) and (7,2) give left 3, top 2, right
            // 7, bottom 5 and count 2.
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y), box.count + 1};
        }
    return box;
}

std::vector<std::uint32_t> screenCopy()
{
    // Copies every pixel of the back buffer, so later drawing leaves the returned screen as it
    // was.
    return {headless::backBuffer(), headless::backBuffer() + kScreenWidth * kScreenHeight};
}

class TextTest : public KitFolderTest {
protected:
    void SetUp() override
    {
        KitFolderTest::SetUp();
        // Painted after the base set-up so that any pixel that is not grey is ink of the text
        // under test.
        paintScreen(kGrey);
    }

    // The screen with only `text` drawn at (x, y) in blue.
    std::vector<std::uint32_t> drawn(const char* text, int x = 40, int y = 40)
    {
        // Repainted before each draw so a returned screen holds only this one text, which lets
        // tests compare whole screens with == and !=.
        paintScreen(kGrey);
        drawFormattedText(x, y, kBlue, "%s", text);
        return screenCopy();
    }
};

TEST_F(TextTest, TextLandsInOneColourInsideItsLineBox)
{
    struct Case { const char* text; int x, y; int maxWidth; };
    const Case cases[] = {
        {"TIME", 250, 0, 4 * 16},
        {"12345 / 20000", 350, 0, 13 * 16},
        {"\xE9\x8D\xB5\xE3\x80\x80\xE6\x9C\x89", 490, 80, 3 * 16},  // key held, with an ideographic space
        {"\xE5\x85\x89\xE3\x81\xAE\xE5\xBC\xB7\xE3\x81\x95\xE3\x80\x80" "2", 490, 120, 6 * 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        paintScreen(kGrey);
        ASSERT_EQ(drawFormattedText(c.x, c.y, kBlue, "%s", c.text), 0);
        Box box = inkBox(kBlue);
        // More than 20 pixels, so a text that draws nothing or almost nothing fails here.
        ASSERT_GT(box.count, 20);
        EXPECT_GE(box.left, c.x);
        EXPECT_LT(box.right, c.x + c.maxWidth);
        EXPECT_GE(box.top, c.y);
        EXPECT_LT(box.bottom, c.y + 18);
        // The ink must span more than eight pixels for each character after the first: for "TIME",
        // maxWidth 64 gives 4 characters, so more than 24 pixels from left to right.
        EXPECT_GT(box.right - box.left, (c.maxWidth / 16 - 1) * 8) << "too narrow for its characters";
    }
}

TEST_F(TextTest, FormatsLikePrintf)
{
    std::vector<std::uint32_t> literal = drawn("\xE9\x9B\xBB\xE6\xB1\xA0\xE6\xAE\x8B\xE3\x82\x8A 2 \xE5\x80\x8B / 20000");
    paintScreen(kGrey);
    drawFormattedText(40, 40, kBlue, "\xE9\x9B\xBB\xE6\xB1\xA0\xE6\xAE\x8B\xE3\x82\x8A %d \xE5\x80\x8B / %d", 2, 20000);
    // The printf-style call must give exactly the pixels of the same text written out by hand.
    EXPECT_EQ(screenCopy(), literal);
}

TEST_F(TextTest, LineBreaksDoNotStartANewLine)
{
    std::vector<std::uint32_t> oneLine = drawn("AB");
    // Line breaks and tabs add no ink and no width: the screen is identical to the one for "AB".
    EXPECT_EQ(drawn("A\nB"), oneLine);
    EXPECT_EQ(drawn("A\r\nB\t"), oneLine);
}

TEST_F(TextTest, DifferentTextsDrawDifferently)
{
    EXPECT_NE(drawn("1 / 20000"), drawn("7 / 20000"));
    EXPECT_NE(drawn("\xE9\x8D\xB5\xE3\x80\x80\xE6\x9C\x89"), drawn("\xE9\x8D\xB5\xE3\x80\x80\xE7\x84\xA1"));
}

TEST_F(TextTest, TheSameTextDrawsTheSameInAnyColour)
{
    paintScreen(kGrey);
    drawFormattedText(10, 10, 0xFFFF00, "TIME");
    Box yellow = inkBox(0xFFFF00);
    paintScreen(kGrey);
    drawFormattedText(10, 10, 0x00FFFF, "TIME");
    Box cyan = inkBox(0x00FFFF);
    // Colour changes only the value of the ink pixels, so both boxes must have the same pixel
    // count and edges.
    EXPECT_EQ(yellow.count, cyan.count);
    EXPECT_EQ(yellow.left, cyan.left);
    EXPECT_EQ(yellow.right, cyan.right);
}

TEST_F(TextTest, TextsAreClippedAtTheWindowsEdges)
{
    std::string longText(3000, 'W');
    struct Case { int x, y; const char* text; };
    // The text is drawn partly off the screen, wholly off it, overlong and at the extremes of int;
    // each draw must return 0 and inkBox checks that every pixel it touches is blue.
    const Case cases[] = {{-8, -8, "TIME"}, {630, 470, "TIME"}, {0, 0, longText.c_str()},
                          {INT_MIN, INT_MIN, "TIME"}, {INT_MAX, INT_MAX, "TIME"}, {-100000, 200, longText.c_str()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        paintScreen(kGrey);
        EXPECT_EQ(drawFormattedText(c.x, c.y, kBlue, "%s", c.text), 0);
        inkBox(kBlue);
    }
    paintScreen(kGrey);
    drawFormattedText(0, 0, kBlue, "%s", longText.c_str());
    // The 3000-character line stays one line tall yet reaches past column 600.
    EXPECT_LT(inkBox(kBlue).bottom, 18);
    EXPECT_GT(inkBox(kBlue).right, 600) << "a long text runs on to the right edge";
}

// UTF-8 of count CJK ideographs from U+4E00 + first.
std::string ideographs(int first, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        // The code point stays below U+FFFF, so three UTF-8 bytes always hold it: first 0 gives
        // U+4E00, which encodes as E4 B8 80.
        int code = 0x4E00 + first + i;
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}

TEST_F(TextTest, TextsDrawTheSameAfterManyOtherCharactersWereDrawn)
{
    std::string status = "\xE9\x9B\xBB\xE6\xB1\xA0 " + ideographs(0, 30);
    std::vector<std::uint32_t> first = drawn(status.c_str());
    // About 2970 other ideographs are drawn 40 at a time in between, and the status line must then
    // give the same pixels as before.
    for (int start = 30; start < 3000; start += 40) drawn(ideographs(start, 40).c_str());
    EXPECT_EQ(drawn(status.c_str()), first);
}

TEST_F(TextTest, BrokenUtf8StillDrawsTheRestOfTheLine)
{
    paintScreen(kGrey);
    // The line holds a three-byte sequence cut after two bytes and a 0xFF byte; the call still
    // returns 0, and ink wider than 16 pixels shows that later characters were drawn.
    EXPECT_EQ(drawFormattedText(40, 40, kBlue, "A\xE9\x8D" "B\xFF" "C"), 0);
    Box box = inkBox(kBlue);
    EXPECT_GT(box.right - box.left, 16);
}

TEST_F(TextTest, NoTextOnceTheKitHasShutDown)
{
    endKit();
    paintScreen(kGrey);
    // After endKit the call fails with -1 and leaves the screen untouched; initKit makes drawing
    // work again.
    EXPECT_EQ(drawFormattedText(10, 10, kBlue, "TIME"), -1);
    EXPECT_EQ(countOtherThan(kGrey), 0);
    ASSERT_EQ(initKit(), 0);
    EXPECT_EQ(drawFormattedText(10, 10, kBlue, "TIME"), 0);
    EXPECT_GT(countOtherThan(kGrey), 0);
}

class MaskedTextTest : public KitFolderTest {};

TEST_F(MaskedTextTest, TextLandsOnlyWhereTheMaskIsClear)
{
    // The picture is white left of column 60 and black from it on; text drawn from x 40 through
    // this mask must show no ink left of column 60.
    writePicture("Image\\half.bmp", Format::bmp, 640, 480, false, [](int x, int) { return x < 60 ? 0xFFFFFFu : 0u; });
    int mask = loadMaskPicture("Image\\half.bmp");
    ASSERT_GE(mask, 1);
    paintScreen(kGrey);
    beginMaskScreen();
    combineMask(0, 0, mask, 1);
    drawFormattedText(40, 40, kBlue, "WWWWWW");
    endMaskScreen();
    Box box = inkBox(kBlue);
    EXPECT_GT(box.count, 0);
    EXPECT_GE(box.left, 60);
}

}  // namespace
