// Pictures and mask pictures: loading BMP, PNG and JPEG files, transparency and alpha, clipping,
// sprite sheets, failed loads, and the mask screen that the darkness is drawn through.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "kit_folder.hpp"

namespace {

// SetUp paints the screen with this grey, so any pixel still grey was not drawn on.
constexpr std::uint32_t kGrey = 0x404040;

// A 48x48 tile: a black border two pixels wide around a pattern of colours.
std::uint32_t tileColor(int x, int y)
{
    // Columns and rows 0, 1, 46 and 47 make up the black border.
    if (x < 2 || y < 2 || x >= 46 || y >= 46) return 0x000000;
    // For example, (10, 10) gives 0x323280. x * 5 is at most 225 inside the border, so no channel
    // spills into the next.
    return static_cast<std::uint32_t>(((x * 5) << 16) | ((y * 5) << 8) | 0x80);
}

// Colour channels differ by at most `tolerance`.
bool near(std::uint32_t a, std::uint32_t b, int tolerance)
{
    // Only shifts 0, 8 and 16 are checked, which are blue, green and red; the byte above them is
    // ignored.
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

class PictureTest : public KitFolderTest {
protected:
    void SetUp() override
    {
        // The base SetUp starts the kit first, so there is a back buffer to paint.
        KitFolderTest::SetUp();
        paintScreen(kGrey);
    }

    int loadTile(Format format = Format::bmp)
    {
        // There is one file name for each format, so each load overwrites the tile written before
        // it in that format.
        const char* path = format == Format::bmp ? "Image\\tile.bmp" : format == Format::png ? "Image\\tile.png" : "Image\\tile.jpg";
        writePicture(path, format, 48, 48, false, tileColor);
        return loadPicture(path, 0);
    }
};

// Flat 16x16 blocks of colour, which JPEG keeps nearly as they are.
std::uint32_t blockColor(int x, int y)
{
    const std::uint32_t colors[] = {0xE0E0E0, 0xC02010, 0x20A040, 0x3050D0, 0xF0D020, 0x101010};
    // Blocks are numbered x / 16 + (y / 16) * 3: for example, (20, 17) falls in block 4, which is
    // 0xF0D020. A 48x32 picture holds three blocks across and two down, so each colour appears
    // once, 0x101010 included.
    return colors[(x / 16 + y / 16 * 3) % 6];
}

TEST_F(PictureTest, EveryFormatLoadsAndDrawsAtItsOwnSize)
{
    struct Case { Format format; const char* path; int tolerance; };
    const Case cases[] = {{Format::bmp, "Image\\blocks.bmp", 0}, {Format::png, "Image\\blocks.png", 0},
                          {Format::jpeg, "Image\\blocks.jpg", 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        paintScreen(kGrey);
        writePicture(c.path, c.format, 48, 32, false, blockColor);
        int handle = loadPicture(c.path, 0);
        ASSERT_GE(handle, 1);
        EXPECT_EQ(drawPicture(100, 50, handle, 0), 0);
        // The scan reaches ten pixels past every side of the picture at (100, 50), so anything
        // drawn outside it would be caught.
        for (int y = 40; y < 100; ++y)
            for (int x = 90; x < 160; ++x) {
                bool inside = x >= 100 && x < 148 && y >= 50 && y < 82;
                // Pixels within three of a block's edge are skipped for JPEG; the rest must be
                // within 12 on each channel.
                bool blockEdge = (x - 100) % 16 < 3 || (x - 100) % 16 > 12 || (y - 50) % 16 < 3 || (y - 50) % 16 > 12;
                if (inside && blockEdge && c.format == Format::jpeg) continue;  // colours bleed there
                std::uint32_t expected = inside ? blockColor(x - 100, y - 50) : kGrey;
                ASSERT_TRUE(near(pixelAt(x, y), expected, inside ? c.tolerance : 0)) << x << "," << y;
            }
    }
}

TEST_F(PictureTest, GamePathsFindFilesWhateverTheCaseOfTheirFolder)
{
    // The file is written under the folder "Image" but loaded as "image" and "IMAGE", with the
    // file name in upper case too.
    writePicture("Image\\mask2.bmp", Format::bmp, 4, 4, false, [](int, int) { return 0xFFFFFFu; });
    EXPECT_GE(loadMaskPicture("image\\mask2.bmp"), 1);
    EXPECT_GE(loadPicture("IMAGE\\MASK2.BMP", 0), 1);
}

TEST_F(PictureTest, WithoutAlphaFlagOneLeavesOutExactlyThePureBlackPixels)
{
    // Pure black, near-black and bright pixels in one picture.
    writePicture("Image\\dots.png", Format::png, 3, 1, false, [](int x, int) {
        // The second and third pixels are off black by one step of red or blue. Flag 1 must still
        // draw them, because it leaves out only exact black.
        const std::uint32_t colors[] = {0x000000, 0x010000, 0x000001};
        return colors[x];
    });
    int handle = loadPicture("Image\\dots.png", 0);
    ASSERT_GE(handle, 1);
    drawPicture(10, 10, handle, 1);
    EXPECT_EQ(pixelAt(10, 10), kGrey);
    EXPECT_EQ(pixelAt(11, 10), 0x010000u);
    EXPECT_EQ(pixelAt(12, 10), 0x000001u);
    // With flag 0 nothing is left out, so the black pixel is drawn.
    drawPicture(10, 20, handle, 0);
    EXPECT_EQ(pixelAt(10, 20), 0x000000u);
}

TEST_F(PictureTest, TileWithFlagOneKeepsTheBackgroundUnderItsBlackBorder)
{
    int handle = loadTile();
    drawPicture(0, 0, handle, 1);
    EXPECT_EQ(pixelAt(0, 0), kGrey);
    EXPECT_EQ(pixelAt(47, 47), kGrey);
    EXPECT_EQ(pixelAt(10, 10), tileColor(10, 10));
}

// A 32-bit bitmap's fourth byte is not taken as alpha: its black is what flag 1 leaves out.
TEST_F(PictureTest, BitmapsWithAFourthByteDoNotBlend)
{
    writePicture("Image\\deep.bmp", Format::bmp, 3, 1, true, [](int x, int) {
        // The pixels are red at alpha 0, black at alpha 0x80 and green at alpha 0xFF. The red
        // draws at full strength, which shows that the bitmap's fourth byte is ignored. The black
        // is then left out by flag 1 as usual.
        const std::uint32_t colors[] = {0x00FF0000, 0x80000000, 0xFF00FF00};
        return colors[x];
    });
    int handle = loadPicture("Image\\deep.bmp", 0);
    ASSERT_GE(handle, 1);
    drawPicture(0, 0, handle, 1);
    EXPECT_EQ(pixelAt(0, 0), 0xFF0000u);
    EXPECT_EQ(pixelAt(1, 0), kGrey);
    EXPECT_EQ(pixelAt(2, 0), 0x00FF00u);
}

TEST_F(PictureTest, AlphaPicturesBlendByTheirAlphaWithFlagOne)
{
    // Red over grey at alpha 0, 128, 255 and 1.
    writePicture("Image\\glass.png", Format::png, 4, 1, true, [](int x, int) {
        const std::uint32_t alphas[] = {0x00, 0x80, 0xFF, 0x01};
        return (alphas[x] << 24) | 0xFF0000u;
    });
    int handle = loadPicture("Image\\glass.png", 0);
    ASSERT_GE(handle, 1);
    drawPicture(0, 0, handle, 1);
    EXPECT_EQ(pixelAt(0, 0), kGrey);
    // red: (255*128 + 64*127) / 255 = 159.9 -> 160; green, blue: 64*127/255 = 31.87 -> 32
    EXPECT_EQ(pixelAt(1, 0), 0xA02020u);
    EXPECT_EQ(pixelAt(2, 0), 0xFF0000u);
    // At alpha 1, red is (255 + 64 * 254) / 255 = 64.75, which rounds to 65 (0x41); green and blue
    // are 64 * 254 / 255 = 63.75, which rounds to 64.
    EXPECT_EQ(pixelAt(3, 0), 0x414040u);
}

TEST_F(PictureTest, AlphaPicturesDrawOpaqueWithFlagZero)
{
    // The first pixel has alpha 0 and the second black at half alpha. With flag 0 both are drawn
    // as their plain colours.
    writePicture("Image\\glass.png", Format::png, 2, 1, true, [](int x, int) { return x == 0 ? 0x00123456u : 0x80000000u; });
    int handle = loadPicture("Image\\glass.png", 0);
    drawPicture(0, 0, handle, 0);
    EXPECT_EQ(pixelAt(0, 0), 0x123456u);
    EXPECT_EQ(pixelAt(1, 0), 0x000000u);
}

TEST_F(PictureTest, PicturesAreClippedAtEveryEdge)
{
    int handle = loadTile();
    struct Case { int x, y; };
    // The cases cover partial overlap at each corner and edge, one pixel showing (-47, -47 leaves
    // tile pixel 47, 47 at the origin, while 639, 479 shows tile pixel 0, 0), tiles just off the
    // screen at -48 and 640, and far or extreme positions, where adding the tile size could
    // overflow an int.
    const Case cases[] = {{-24, -24}, {620, 460}, {-23, 216}, {216, 456}, {-47, -47}, {639, 479},
                          {-48, 0}, {640, 0}, {-100000, 5}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {5, INT_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        paintScreen(kGrey);
        EXPECT_EQ(drawPicture(c.x, c.y, handle, 0), 0);
        int wrong = 0;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                // The sums are worked in long long so that x minus INT_MIN cannot overflow.
                long long px = static_cast<long long>(x) - c.x, py = static_cast<long long>(y) - c.y;
                bool inside = px >= 0 && px < 48 && py >= 0 && py < 48;
                std::uint32_t expected = inside ? tileColor(static_cast<int>(px), static_cast<int>(py)) : kGrey;
                wrong += pixelAt(x, y) != expected;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(PictureTest, SpriteSheetFramesRunLeftToRightThenTopToBottom)
{
    const std::uint32_t colors[] = {0x110000, 0x002200, 0x000033, 0x444444, 0x550055, 0x006600};
    // Frame i sits at row i / 3 and column i % 3, so its colour is colors[row * 3 + column].
    auto sheetColor = [&](int x, int y) { return colors[(y / 48) * 3 + x / 48]; };
    writePicture("Image\\walk.png", Format::png, 192, 48, false, [&](int x, int) { return colors[x / 48]; });
    writePicture("Image\\grid.png", Format::png, 144, 96, false, sheetColor);
    struct Case { const char* path; int count, across, down; };
    // The last case asks for only 4 of the grid's 6 frames: the whole first row, then the first
    // frame of the second row.
    const Case cases[] = {{"Image\\walk.png", 4, 4, 1}, {"Image\\grid.png", 6, 3, 2}, {"Image\\grid.png", 4, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int handles[6] = {0, 0, 0, 0, 0, 0};
        ASSERT_EQ(loadDividedPicture(c.path, c.count, c.across, c.down, 48, 48, handles, 0), 0);
        for (int i = 0; i < c.count; ++i) {
            ASSERT_GE(handles[i], 1);
            drawPicture(0, 0, handles[i], 0);
            EXPECT_EQ(pixelAt(0, 0), colors[i]) << "frame " << i;
            EXPECT_EQ(pixelAt(47, 47), colors[i]) << "frame " << i;
            // Every frame is drawn at (0, 0) over what came before, so x = 48 stays grey only if
            // no frame is wider than 48.
            EXPECT_EQ(pixelAt(48, 0), kGrey) << "frame " << i << " is wider than 48";
        }
    }
}

TEST_F(PictureTest, SpriteSheetSmallerThanItsFramesFails)
{
    writePicture("Image\\short.png", Format::png, 144, 48, false, [](int, int) { return 0xFFFFFFu; });
    // Four frames of 48 need 192 columns, but the sheet has 144. Each handle starts at 7, so it
    // can be seen that the failure sets every one of them to -1.
    int handles[4] = {7, 7, 7, 7};
    EXPECT_EQ(loadDividedPicture("Image\\short.png", 4, 4, 1, 48, 48, handles, 0), -1);
    for (int handle : handles) EXPECT_EQ(handle, -1);
    EXPECT_NE(logText().find("failed to load Image\\short.png"), std::string::npos);
}

TEST_F(PictureTest, EveryLoaderIsRecordedOnceWhetherItWorksOrNot)
{
    loadTile();
    int handles[4];
    // The file does not exist, yet the call is still recorded, once, in its place in the order.
    loadDividedPicture("Image\\none.png", 4, 4, 1, 48, 48, handles, 0);
    loadMaskPicture("Image\\tile.bmp");
    auto calls = headless::takeCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].op, "loadPicture");
    EXPECT_EQ(calls[0].path, "Image\\tile.bmp");
    EXPECT_EQ(calls[1].op, "loadDividedPicture");
    EXPECT_EQ(calls[1].path, "Image\\none.png");
    EXPECT_EQ(calls[2].op, "loadMaskPicture");
}

// A PNG whose header claims a picture of 100000 x 100000 pixels.
std::vector<std::uint8_t> hugePngHeader(std::vector<std::uint8_t> png)
{
    const std::uint8_t side[4] = {0x00, 0x01, 0x86, 0xA0};
    // Bytes 16 to 19 and 20 to 23 are the IHDR width and height, which follow the 8-byte signature
    // and the chunk's 4-byte length and 4-byte type.
    for (int i = 0; i < 4; ++i) png[16 + i] = png[20 + i] = side[i];
    return png;
}

TEST_F(PictureTest, BrokenFilesGiveMinusOneALogLineAndAHandleThatDoesNothing)
{
    writePicture("Image\\good.png", Format::png, 48, 48, false, tileColor);
    writePicture("Image\\good.jpg", Format::jpeg, 48, 48, false, tileColor);
    std::vector<std::uint8_t> png = readBytes("Image\\good.png");
    std::vector<std::uint8_t> jpeg = readBytes("Image\\good.jpg");
    writeBytes("Image\\empty.png", {});
    writeBytes("Image\\noise.png", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // Forty bytes hold the signature, the 25-byte IHDR chunk and seven bytes more, so the file
    // ends just after its header.
    writeBytes("Image\\cut.png", std::vector<std::uint8_t>(png.begin(), png.begin() + 40));
    writeBytes("Image\\cut.jpg", std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 30));
    writeBytes("Image\\huge.png", hugePngHeader(png));

    const char* paths[] = {"Image\\missing.png", "Image\\empty.png", "Image\\noise.png",
                           "Image\\cut.png", "Image\\cut.jpg", "Image\\huge.png", "Missing\\x.bmp"};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        int picture = loadPicture(path, 0);
        int mask = loadMaskPicture(path);
        int frames[4] = {0, 0, 0, 0};
        EXPECT_EQ(picture, -1);
        EXPECT_EQ(mask, -1);
        // Here the frame size is 12x12, so it is the broken file and not the sheet's size that
        // makes the load fail.
        EXPECT_EQ(loadDividedPicture(path, 4, 4, 1, 12, 12, frames, 0), -1);
        EXPECT_EQ(frames[0], -1);
        EXPECT_NE(logText().find("failed to load " + std::string(path) + ": "), std::string::npos);

        // A handle of -1 left by a failed load draws nothing and answers -1, whether or not flag 1
        // is given.
        EXPECT_EQ(drawPicture(0, 0, picture, 0), -1);
        EXPECT_EQ(drawPicture(0, 0, frames[3], 1), -1);
        beginMaskScreen();
        EXPECT_EQ(combineMask(0, 0, mask, 1), -1);
        drawRectangle(0, 0, 480, 480, 0, 1);
        endMaskScreen();
        // The failed mask combined nothing, so the cover darkens all 480x480 pixels, where black
        // differs from grey.
        EXPECT_EQ(countOtherThan(kGrey), 480 * 480) << "the failed mask must leave the whole area dark";
        // The screen is repainted so that the next path starts from a grey screen.
        paintScreen(kGrey);
    }
}

// The 54-byte header of a 24-bit bitmap of this size, with no pixels after it.
std::vector<std::uint8_t> bitmapHeader(std::int32_t width, std::int32_t height)
{
    std::vector<std::uint8_t> bytes(54, 0);
    auto put = [&](std::size_t at, std::uint32_t value) {
        // Each value is stored as four bytes, lowest byte first, as in the BMP file header.
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The fields are pixel data offset 54, info header size 40, width at 18, height at 22, one
    // plane at 26 and 24 bits a pixel at 28.
    put(10, 54);
    put(14, 40);
    // The cast keeps a negative width's two's complement bits, so -48 is stored as a negative
    // number.
    put(18, static_cast<std::uint32_t>(width));
    put(22, static_cast<std::uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = 24;
    return bytes;
}

std::vector<std::uint8_t> withText(std::vector<std::uint8_t> bytes, const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

std::vector<std::uint8_t> cutTo(std::vector<std::uint8_t> bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

struct RefusedPicture {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string reason;  // what Log.txt gives after the path; empty: any reason
};

void PrintTo(const RefusedPicture& picture, std::ostream* out) { *out << picture.name; }

// 8193 is one over the 8192 cap on a side. 8192x8192 and 2049x2048 (4196352 pixels) are over
// 4194304, which is 2048x2048. The bitmap cut to 26 bytes ends right after its height field. The
// first PNG chunk declares length 13 but is not an IHDR.
const RefusedPicture kRefusedPictures[] = {
    // SDL_image on its own would draw this as SVG, whatever size it declared.
    {"JpegSignatureCarryingSvg", withText({0xFF, 0xD8, 0xFF}, "<svg width='9' height='9'>"), "no picture size in its header"},
    {"BitmapCutBeforeItsSize", cutTo(bitmapHeader(0x7FFFFFFF, 0x7FFFFFFF), 26), "no picture size in its header"},
    {"BitmapOfNegativeWidth", bitmapHeader(-48, 48), "no picture size in its header"},
    {"BitmapOverTheSideCap", bitmapHeader(8193, 1), "picture too large (8193x1, over 8192 pixels a side)"},
    {"BitmapOverThePixelCap", bitmapHeader(8192, 8192), "picture too large (8192x8192, over 4194304 pixels)"},
    {"BitmapJustOverThePixelCap", bitmapHeader(2049, 2048), "picture too large (2049x2048, over 4194304 pixels)"},
    {"PngWhoseFirstChunkIsNoHeader",
     withText({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13}, "IEND\x00\x00\x10\x00\x00\x00\x10\x00"),
     "no picture size in its header"},
    {"Svg", withText({}, "<svg width='16' height='16'/>"), "not a BMP, PNG or JPEG file"},
};

class RefusedPictureTest : public KitFolderTest, public ::testing::WithParamInterface<RefusedPicture> {};

TEST_P(RefusedPictureTest, IsRefusedWithItsReason)
{
    // Every case is written under a .jpg name, so the check on the file's contents, not its
    // extension, has to refuse the SVG text.
    writeBytes("Image\\hostile.jpg", GetParam().bytes);
    EXPECT_EQ(loadPicture("Image\\hostile.jpg", 0), -1);
    std::string line = "failed to load Image\\hostile.jpg: " + GetParam().reason;
    EXPECT_NE(logText().find(line), std::string::npos) << logText();
}

INSTANTIATE_TEST_SUITE_P(Pictures, RefusedPictureTest, ::testing::ValuesIn(kRefusedPictures),
                         [](const ::testing::TestParamInfo<RefusedPicture>& row) { return std::string(row.param.name); });

// All pictures together hold at most four pictures of the largest size; the store emptied at the
// kit's end makes room again.
TEST_F(PictureTest, PicturesTogetherStayWithinTheirBudget)
{
    // Each picture has 2048 x 2048 = 4194304 pixels, and four of them fill the 16777216 pixels
    // exactly. So even a 1x1 mask is then refused.
    writePicture("Image\\large.png", Format::png, 2048, 2048, false, [](int x, int) { return x < 1024 ? 0x102030u : 0u; });
    for (int i = 0; i < 4; ++i) EXPECT_GE(loadPicture("Image\\large.png", 0), 1) << i;
    writePicture("Image\\small.png", Format::png, 1, 1, false, [](int, int) { return 0u; });
    EXPECT_EQ(loadMaskPicture("Image\\small.png"), -1);
    EXPECT_NE(logText().find("failed to load Image\\small.png: picture too large (1x1) for what is left of the 16777216 pixels"),
              std::string::npos)
        << logText();
    // The kit's end empties the store, so both the large and the small picture fit again.
    endKit();
    ASSERT_EQ(initKit(), 0);
    EXPECT_GE(loadPicture("Image\\large.png", 0), 1);
    EXPECT_GE(loadPicture("Image\\small.png", 0), 1);
}

TEST_F(PictureTest, UnknownHandlesDoNothing)
{
    int handle = loadTile();
    // The bad handles are 0, -1, one past the tile's handle (which no load has given), and the int
    // extremes.
    for (int bad : {0, -1, handle + 1, INT_MAX, INT_MIN}) {
        EXPECT_EQ(drawPicture(0, 0, bad, 1), -1) << bad;
        beginMaskScreen();
        EXPECT_EQ(combineMask(0, 0, bad, 1), -1) << bad;
        endMaskScreen();
    }
    // No bad handle drew anything, and with no combined mask no cover was drawn either.
    EXPECT_EQ(countOtherThan(kGrey), 0);
}

TEST_F(PictureTest, HandlesAreGoneOnceTheKitHasShutDown)
{
    int handle = loadTile();
    writePicture("Image\\light.bmp", Format::bmp, 8, 8, false, [](int, int) { return 0xFFFFFFu; });
    int mask = loadMaskPicture("Image\\light.bmp");
    endKit();
    ASSERT_EQ(initKit(), 0);
    paintScreen(kGrey);
    // A handle given before endKit is unknown after the restart, even though the file is still on
    // disk.
    EXPECT_EQ(drawPicture(0, 0, handle, 0), -1);
    beginMaskScreen();
    EXPECT_EQ(combineMask(0, 0, mask, 1), -1);
    endMaskScreen();
    EXPECT_EQ(countOtherThan(kGrey), 0);
}

// The mask screen: a black cover lands only where the combined mask bytes are 0.
class MaskTest : public PictureTest {
protected:
    // Lit (non-zero first byte) inside a 20x10 box at (5..24, 5..14) of a 30x20 mask picture.
    static bool lit(int x, int y) { return x >= 5 && x < 25 && y >= 5 && y < 15; }

    // firstByteOnly: the lit pixels carry only the first byte of the file's layout (blue for a
    // bitmap, red otherwise), at strengths from 1 to 255; the dark ones carry the other two.
    int loadLightMask(Format format, bool firstByteOnly)
    {
        std::string path = format == Format::bmp ? "Image\\light.bmp" : "Image\\light.png";
        // A bitmap stores its pixels blue first, a PNG red first.
        std::uint32_t first = format == Format::bmp ? 0x0000FF : 0xFF0000;
        // With firstByteOnly, the dark pixels hold the other two channels at full strength. A mask
        // that read any byte but the first would then take them as lit.
        std::uint32_t darkColor = firstByteOnly ? (0xFFFFFF & ~first) : 0x000000;
        writePicture(path, format, 30, 20, false, [&](int x, int y) {
            // The strength runs from 1 to 255 and is never 0. For example, (5, 5) gives 1 + 240 %
            // 255 = 241.
            std::uint32_t strength = 1 + static_cast<std::uint32_t>(x * 37 + y * 11) % 255;
            // 0x010101 * strength puts the strength in all three bytes, and the mask keeps only
            // the first.
            std::uint32_t litColor = firstByteOnly ? first & (0x010101u * strength) : 0xFFFFFF;
            return lit(x, y) ? litColor : darkColor;
        });
        return loadMaskPicture(path.c_str());
    }

    // The cover spans only the 480x480 play area, so columns 480 and up and rows 480 and down stay
    // grey.
    void coverPlayArea() { drawRectangle(0, 0, 480, 480, 0x000000, 1); }
};

TEST_F(MaskTest, CoverLandsOnlyWhereTheMaskIsClear)
{
    struct Case { Format format; bool firstByteOnly; };
    const Case cases[] = {{Format::bmp, false}, {Format::png, false}, {Format::bmp, true}, {Format::png, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.format) << " first byte only " << c.firstByteOnly);
        paintScreen(kGrey);
        int mask = loadLightMask(c.format, c.firstByteOnly);
        ASSERT_GE(mask, 1);
        beginMaskScreen();
        EXPECT_EQ(combineMask(100, 200, mask, 1), 0);
        coverPlayArea();
        endMaskScreen();
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                // The mask sits at (100, 200), so a pixel keeps its grey when its position less
                // that offset is lit, or when it lies outside the cover.
                bool keeps = x >= 480 || y >= 480 || lit(x - 100, y - 200);
                ASSERT_EQ(pixelAt(x, y), keeps ? kGrey : 0u) << x << "," << y;
            }
    }
}

TEST_F(MaskTest, MasksCombineByOrAndEndMaskScreenStopsMasking)
{
    int mask = loadLightMask(Format::bmp, false);
    beginMaskScreen();
    // The two combined masks light x 5 to 24 and x 15 to 34 in rows 5 to 14. Their union, x 5 to
    // 34, shows they are joined by OR: (30, 7) is lit only by the second, and (40, 7) by neither.
    combineMask(0, 0, mask, 1);
    combineMask(10, 0, mask, 1);
    coverPlayArea();
    endMaskScreen();
    EXPECT_EQ(pixelAt(7, 7), kGrey);
    EXPECT_EQ(pixelAt(30, 7), kGrey);
    EXPECT_EQ(pixelAt(40, 7), 0u);

    // After endMaskScreen the cover lands everywhere, even on the pixels the masks lit.
    coverPlayArea();
    EXPECT_EQ(pixelAt(7, 7), 0u);

    beginMaskScreen();  // starts all clear again
    coverPlayArea();
    endMaskScreen();
    // Only the pixels outside the play area differ from black, so the new mask screen hid nothing.
    EXPECT_EQ(countOtherThan(0), kScreenWidth * kScreenHeight - 480 * 480);
}

TEST_F(MaskTest, MaskPartlyOffScreenIsCutNeverWrapped)
{
    int mask = loadLightMask(Format::bmp, false);
    struct Case { int x, y; };
    // Each case leaves the lit box partly off one side of the screen or wholly off it. If offsets
    // wrapped around, light would show at the opposite edge.
    const Case cases[] = {{-10, -8}, {625, 470}, {-20, 470}, {630, -12}, {-1000, -1000}, {INT_MAX, INT_MIN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        paintScreen(kGrey);
        beginMaskScreen();
        EXPECT_EQ(combineMask(c.x, c.y, mask, 1), 0);
        // Unlike coverPlayArea, this cover spans the whole screen, so every pixel is checked.
        paintScreen(0);
        endMaskScreen();
        int wrong = 0;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                // The offsets are taken in long long, because x - INT_MAX and y - INT_MIN overflow
                // an int.
                bool keeps = lit(static_cast<int>(static_cast<long long>(x) - c.x), static_cast<int>(static_cast<long long>(y) - c.y));
                wrong += pixelAt(x, y) != (keeps ? kGrey : 0u);
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(MaskTest, PicturesAndCirclesLandOnlyWhereTheMaskIsClear)
{
    int mask = loadLightMask(Format::bmp, false);
    int tile = loadTile();
    beginMaskScreen();
    combineMask(0, 0, mask, 1);
    // Pictures drawn with flag 0 and circles are held back by the mask just as the cover is.
    drawPicture(0, 0, tile, 0);
    drawCircleAt(10, 10, 12, 0xFF0000, 1);
    endMaskScreen();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if (lit(x, y)) {
                ASSERT_EQ(pixelAt(x, y), kGrey) << x << "," << y;
            }
    // (3, 3) lies outside the lit box and about 9.9 from the circle's centre, inside radius 12, so
    // the circle's red lands there.
    EXPECT_EQ(pixelAt(3, 3), 0xFF0000u);
    // (40, 40) lies past the 30x20 mask picture, so the tile lands there.
    EXPECT_EQ(pixelAt(40, 40), tileColor(40, 40));
}

}  // namespace
