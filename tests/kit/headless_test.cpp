// The controls of the headless kit that tests and the replay driver stand on: hooks, the closed
// window, keys, the call list, the seed and PNG shots of the back buffer.
#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "kit_core.hpp"
#include "kit_folder.hpp"

namespace {

using HeadlessTest = KitFolderTest;

// The hook runs at the start of every processMessages call, so the window it closes on the third
// call already counts in that call's answer. Closing on the third call rather than the first shows
// that the first two calls answer 0 while the hook is set.
TEST_F(HeadlessTest, TheMessageHookRunsBeforeProcessMessagesAnswers)
{
    int calls = 0;
    headless::setMessageHook([&] {
        if (++calls == 3) headless::closeWindow();
    });
    EXPECT_EQ(processMessages(), 0);
    EXPECT_EQ(processMessages(), 0);
    EXPECT_NE(processMessages(), 0) << "the window closed by the hook counts in the same call";
    EXPECT_EQ(calls, 3);
}

TEST_F(HeadlessTest, ThePresentHookSeesEachPresentedPicture)
{
    std::vector<std::uint32_t> seen;
    // The hook reads only pixel (20, 10), the single pixel that the 1x1 rectangle from (20, 10) to
    // (21, 11) paints. It stores that pixel's colour once for each presentation.
    headless::setPresentHook([&](const std::uint32_t* pixels) { seen.push_back(pixels[10 * kScreenWidth + 20]); });
    drawRectangle(20, 10, 21, 11, 0x123456, 1);
    ASSERT_EQ(presentFrame(), 0);
    // After clearing, the back buffer is black, so the second presentation must show 0x000000 at
    // the sampled pixel.
    clearScreen();
    ASSERT_EQ(presentFrame(), 0);
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{0x123456, 0x000000}));
    EXPECT_EQ(headless::presentCount(), 2);
    EXPECT_EQ(pixelAt(20, 10), 0x000000u) << "presenting leaves the back buffer as it was";
}

TEST_F(HeadlessTest, AClosedWindowStopsPresentingUntilTheKitStartsAgain)
{
    int hookCalls = 0;
    headless::setPresentHook([&](const std::uint32_t*) { ++hookCalls; });
    // With the window closed, presenting fails before the hook or the count are reached, so both
    // stay at zero.
    headless::closeWindow();
    EXPECT_NE(presentFrame(), 0);
    EXPECT_NE(processMessages(), 0);
    EXPECT_EQ(headless::presentCount(), 0);
    EXPECT_EQ(hookCalls, 0);
    // Stopping and starting the kit again opens a new window, so presenting and message handling
    // answer 0 once more.
    endKit();
    ASSERT_EQ(initKit(), 0);
    EXPECT_EQ(presentFrame(), 0);
    EXPECT_EQ(processMessages(), 0);
}

TEST_F(HeadlessTest, NothingIsPresentedWhileTheKitIsNotRunning)
{
    endKit();
    EXPECT_NE(presentFrame(), 0);
    EXPECT_NE(processMessages(), 0);
    // The kit is started again so that the test ends with the kit running, as it began.
    ASSERT_EQ(initKit(), 0);
}

TEST_F(HeadlessTest, KeysAreDownExactlyWhileSet)
{
    // Each code is pressed alone and checked against all eight, so a key that shares a slot with
    // another would show up as down.
    const int codes[] = {kKeyEscape, kKeyG, kKeyZ, kKeySpace, kKeyUp, kKeyLeft, kKeyRight, kKeyDown};
    for (int code : codes) {
        SCOPED_TRACE(code);
        headless::setKeyDown(code, true);
        for (int other : codes) EXPECT_EQ(isKeyDown(other), other == code ? 1 : 0);
        headless::setKeyDown(code, false);
        EXPECT_EQ(isKeyDown(code), 0);
    }
    // Codes outside the keyboard's table, such as these, are accepted by setKeyDown but never read
    // back as down.
    for (int code : {-1, 256, 100000}) {
        headless::setKeyDown(code, true);
        EXPECT_EQ(isKeyDown(code), 0) << "a code no keyboard has is never down: " << code;
    }
    headless::setKeyDown(kKeyUp, true);
    headless::setKeyDown(kKeyZ, true);
    headless::releaseAllKeys();
    // The sum is zero only if both keys were released by releaseAllKeys.
    EXPECT_EQ(isKeyDown(kKeyUp) + isKeyDown(kKeyZ), 0);
}

TEST_F(HeadlessTest, ShuttingDownReleasesKeysButKeepsHooks)
{
    int messages = 0;
    headless::setMessageHook([&] { ++messages; });
    headless::setKeyDown(kKeyZ, true);
    endKit();
    ASSERT_EQ(initKit(), 0);
    // endKit released Z. The hook, though, is still set: the one processMessages call after the
    // restart runs it exactly once.
    EXPECT_EQ(isKeyDown(kKeyZ), 0);
    processMessages();
    EXPECT_EQ(messages, 1);
}

TEST_F(HeadlessTest, TakeCallsReturnsTheCallsInOrderAndForgetsThem)
{
    // Neither file exists, yet each load is recorded under its operation name and game path, in
    // the order it was called.
    loadPicture("Image\\none.png", 0);
    loadSound("Music\\none.ogg", 3, -1);
    std::vector<headless::KitCall> calls = headless::takeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, "loadPicture");
    EXPECT_EQ(calls[0].path, "Image\\none.png");
    EXPECT_EQ(calls[1].op, "loadSound");
    // A second take is empty, so takeCalls hands the list over and clears it.
    EXPECT_TRUE(headless::takeCalls().empty());
}

TEST_F(HeadlessTest, CallsStayReadableAfterShutDownAndAreClearedByTheNextStart)
{
    loadSound("Music\\none.ogg", 3, -1);
    endKit();
    // The call made before shutdown can still be read after endKit.
    EXPECT_EQ(headless::takeCalls().size(), 1u);
    loadSound("Music\\none.ogg", 3, -1);
    ASSERT_EQ(initKit(), 0);
    // Whatever was recorded while the kit was stopped is dropped when initKit runs.
    EXPECT_TRUE(headless::takeCalls().empty());
}

// Draws from a fresh start with each seed.
std::vector<int> drawsAfterStart(std::uint64_t seed)
{
    // The seed takes effect only when the kit starts, so the kit is stopped before the seed is set
    // and started after it.
    endKit();
    headless::setSeed(seed);
    EXPECT_EQ(initKit(), 0);
    std::vector<int> draws;
    // Twenty draws from a range of a million make it very unlikely that seeds 7 and 8 give the
    // same list by chance.
    for (int i = 0; i < 20; ++i) draws.push_back(randomUpTo(1000000));
    return draws;
}

TEST_F(HeadlessTest, EveryStartSeedsTheGeneratorWithTheLastSeedGiven)
{
    std::vector<int> first = drawsAfterStart(7);
    EXPECT_EQ(drawsAfterStart(7), first);
    EXPECT_NE(drawsAfterStart(8), first);
    // Leaves seed 1, rather than 8, for the starts that come after this test.
    headless::setSeed(1);
}

TEST_F(HeadlessTest, TheRandomScriptAnswersInPlaceOfTheGenerator)
{
    // The script gets the bound n and its answer is returned as it stands: for n = 10 it answers
    // 10 / 2 = 5.
    kitcore::setRandomScript([](int n) { return n / 2; });
    EXPECT_EQ(randomUpTo(10), 5);
    // An empty function removes the script, and draws go back to the generator. The check allows 3
    // itself, so the bound may be reached.
    kitcore::setRandomScript({});
    for (int i = 0; i < 50; ++i) EXPECT_LE(randomUpTo(3), 3);
}

// Reads a PNG file back as 0x00RRGGBB pixels; empty when it cannot be read.
std::vector<std::uint32_t> readPng(const std::string& path, int& width, int& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // When reading fails, width and height are left as the caller set them.
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
    image.format = PNG_FORMAT_RGB;
    // The format must be set before this line, because PNG_IMAGE_SIZE sizes the buffer from it:
    // three bytes a pixel, in rows with no padding, since the stride passed below is 0.
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    std::vector<std::uint32_t> pixels(rgb.size() / 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // For example, the bytes 0x12, 0x34, 0x56 become 0x123456.
        pixels[i] = static_cast<std::uint32_t>(rgb[i * 3] << 16 | rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2]);
    }
    return pixels;
}

TEST_F(HeadlessTest, SavePngWritesTheBackBufferExactly)
{
    // This draws sixteen stripes of different colours, each starting 40 pixels right of and 30
    // pixels below the one before and reaching down to row 480. The last stripe covers x 600 to
    // 640 and y 450 to 480. A white circle drawn over them makes edges that are not straight.
    for (int i = 0; i < 16; ++i) drawRectangle(i * 40, i * 30, i * 40 + 40, 480, colorOf(i * 16, 255 - i * 16, i * 7), 1);
    drawCircleAt(320, 240, 50, 0xFFFFFF, 1);
    ASSERT_TRUE(headless::savePng("shot.png"));
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> read = readPng("shot.png", width, height);
    ASSERT_EQ(width, kScreenWidth);
    ASSERT_EQ(height, kScreenHeight);
    // The shot is compared with the whole back buffer, pixel for pixel.
    std::vector<std::uint32_t> shown(headless::backBuffer(), headless::backBuffer() + kScreenWidth * kScreenHeight);
    EXPECT_TRUE(read == shown);
}

TEST_F(HeadlessTest, SavePngToAFolderThatDoesNotExistFails)
{
    // savePng creates no folders, so a path under folders that do not exist makes it fail.
    EXPECT_FALSE(headless::savePng("no/such/folder/shot.png"));
}

// What stderr must hold: a missing message leaves the line empty rather than printing a null.
TEST(HeadlessDeathTest, StopWithErrorReportsAndExitsWithOne)
{
    struct Case {
        const char* message;
        const char* stderrPattern;
    };
    // The patterns are regular expressions matched against stderr. A null message leaves only the
    // prefix and the line break.
    for (const Case& c : {Case{"no free cell", "darkmaze: no free cell\n"}, Case{nullptr, "darkmaze: \n"}}) {
        EXPECT_EXIT(stopWithError(c.message), testing::ExitedWithCode(1), c.stderrPattern);
    }
}

}  // namespace
