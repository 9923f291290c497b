// The walks of a picture file's container before the decoder sees it: the budgets on a JPEG's
// scans and on a PNG's ancillary chunks, exact at their edge, and every file the walks refuse,
// named in Log.txt with its reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_names.hpp"
#include "hostile_pictures.hpp"
#include "jpeg_walk.hpp"
#include "kit_folder.hpp"
#include "png_walk.hpp"

namespace {

constexpr const char* kPath = "Image\\walked.pic";

std::vector<JpegScan> firstScans(std::vector<JpegScan> scans, std::size_t count)
{
    scans.resize(count);
    return scans;
}

Bytes textChunk(std::size_t size)
{
    Bytes data{'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
    data.resize(size, 'x');
    return pngChunk("tEXt", data);
}

// Every chunk of a PNG, split at their lengths (the file is well formed).
std::vector<Bytes> chunksOf(const Bytes& png)
{
    std::vector<Bytes> chunks;
    for (std::size_t at = 8; at < png.size();) {
        std::size_t length = static_cast<std::size_t>(png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]);
        chunks.emplace_back(png.begin() + static_cast<std::ptrdiff_t>(at), png.begin() + static_cast<std::ptrdiff_t>(at + 12 + length));
        at += 12 + length;
    }
    return chunks;
}

Bytes joined(const std::vector<Bytes>& chunks)
{
    Bytes png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    for (const Bytes& chunk : chunks) png.insert(png.end(), chunk.begin(), chunk.end());
    return png;
}

// The small PNG's chunks (IHDR, IDAT, IEND) with `chunk` put in before position `at`.
Bytes smallPngWith(std::size_t at, const Bytes& chunk)
{
    std::vector<Bytes> chunks = chunksOf(smallPng({}));
    chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(at), chunk);
    return joined(chunks);
}

Bytes withByteFlipped(Bytes bytes, std::size_t at)
{
    bytes[at] ^= 0x01;
    return bytes;
}

Bytes withTail(Bytes bytes)
{
    bytes.push_back(0);
    return bytes;
}

struct WalkedPicture {
    const char* name = "";
    std::function<Bytes()> make;
    std::string reason;  // what Log.txt says after the path; empty: it loads
};

void PrintTo(const WalkedPicture& picture, std::ostream* out) { *out << picture.name; }

const std::vector<JpegScan> kLongest = longestProgression(1);

const WalkedPicture kWalkedPictures[] = {
    // The scan budget, in a progression an encoder may legally make.
    {.name = "JpegAtTheScanBudget",
     .make = [] { return progressiveJpeg(16, 16, 1, false, firstScans(kLongest, kitcore::kMaxJpegScans)); },
     .reason = ""},
    {.name = "JpegOneScanOverTheBudget",
     .make = [] { return progressiveJpeg(16, 16, 1, false, firstScans(kLongest, kitcore::kMaxJpegScans + 1)); },
     .reason = "JPEG with too many scans (over 64)"},
    {.name = "ArithmeticJpegOneScanOverTheBudget",
     .make = [] { return progressiveJpeg(16, 16, 1, true, firstScans(kLongest, kitcore::kMaxJpegScans + 1)); },
     .reason = "JPEG with too many scans (over 64)"},
    // Blocks of scans: 14 colour DC scans of a 2048x2048 picture walk 196,608 blocks each, and
    // every AC scan after them 65,536.
    {.name = "JpegScansWithinTheirBlocks",
     .make = [] { return progressiveJpeg(2048, 2048, 3, false, firstScans(longestProgression(3), 30)); },
     .reason = ""},
    {.name = "JpegScansOverTheirBlocks",
     .make = [] { return progressiveJpeg(2048, 2048, 3, false, firstScans(longestProgression(3), 35)); },
     .reason = "JPEG scans walk too many blocks (over 4000000)"},
    {.name = "JpegRefinementsRepeated",
     .make = [] { return progressiveJpeg(16, 16, 1, false, repeatedRefinements(1, 3)); },
     .reason = "JPEG scans out of order (not a progression)"},
    {.name = "ArithmeticJpegDcScansRepeated",
     .make = [] { return progressiveJpeg(16, 16, 3, true, repeatedDcScans(3, 2)); },
     .reason = "JPEG scans out of order (not a progression)"},
    {.name = "JpegAcBeforeDc",
     .make = [] { return progressiveJpeg(16, 16, 1, false, {{.components = {0}, .first = 1, .last = 63}}); },
     .reason = "JPEG scans out of order (not a progression)"},
    {.name = "JpegDcScanReachingIntoAc",
     .make = [] { return progressiveJpeg(16, 16, 1, false, {{.components = {0}, .first = 0, .last = 5}}); },
     .reason = "JPEG progressive scan with bad settings"},
    {.name = "JpegScanOfAMissingComponent",
     .make = [] { return progressiveJpeg(16, 16, 1, false, {{.components = {1}}}); },
     .reason = "JPEG scan of a component the frame lacks"},
    // The ancillary chunks' budgets, and the transparency that is kept.
    {.name = "PngAtTheAncillaryBudgets",
     .make = [] {
         std::vector<Bytes> chunks(kitcore::kMaxPngAncillaryChunks - 1, textChunk(16));
         chunks.push_back(textChunk(kitcore::kMaxPngAncillaryBytes - 16 * (kitcore::kMaxPngAncillaryChunks - 1)));
         return smallPng(chunks);
     },
     .reason = ""},
    {.name = "PngOneAncillaryChunkTooMany",
     .make = [] { return smallPng(std::vector<Bytes>(kitcore::kMaxPngAncillaryChunks + 1, textChunk(16))); },
     .reason = "PNG with too many ancillary chunks (over 64)"},
    {.name = "PngAncillaryChunksOneByteTooLarge",
     .make = [] { return smallPng({textChunk(kitcore::kMaxPngAncillaryBytes + 1)}); },
     .reason = "PNG ancillary chunks too large (over 1048576 bytes)"},
    {.name = "PngWithABadCheckSum",
     .make = [] { return withByteFlipped(smallPng({}), 8 + 25 + 10); },
     .reason = "PNG chunk with a bad check sum"},
    {.name = "PngWithItsImageDataSplit",
     .make = [] {
         std::vector<Bytes> chunks = chunksOf(smallPng({}));
         chunks.insert(chunks.begin() + 2, {textChunk(16), pngChunk("IDAT", {})});
         return joined(chunks);
     },
     .reason = "PNG with its image data split"},
    {.name = "PngWithAnUnknownCriticalChunk",
     .make = [] { return smallPngWith(1, pngChunk("ABCD", {1, 2, 3})); },
     .reason = "PNG with an unknown critical chunk"},
    {.name = "PngWithBytesAfterItsEnd", .make = [] { return withTail(smallPng({})); }, .reason = ""},
    {.name = "PngWithoutItsEnd",
     .make = [] {
         Bytes png = smallPng({});
         png.resize(png.size() - 12);
         return png;
     },
     .reason = "PNG cut short"},
};

class WalkedPictureTest : public KitFolderTest, public ::testing::WithParamInterface<WalkedPicture> {};

TEST_P(WalkedPictureTest, LoadsOrIsRefusedWithItsReason)
{
    writeBytes(kPath, GetParam().make());
    int handle = loadPicture(kPath, 0);
    if (GetParam().reason.empty()) {
        EXPECT_GE(handle, 1) << logText();
        EXPECT_EQ(logText().find("failed to load"), std::string::npos) << logText();
        return;
    }
    EXPECT_EQ(handle, -1);
    EXPECT_NE(logText().find(std::string("failed to load ") + kPath + ": " + GetParam().reason), std::string::npos) << logText();
}

INSTANTIATE_TEST_SUITE_P(Pictures, WalkedPictureTest, ::testing::ValuesIn(kWalkedPictures), caseName);

// Text chunks are left out of what the decoder sees, transparency is not: a PNG with both, at
// the budget, draws exactly as the same PNG without its text, over a background that shows where
// it is transparent.
TEST_F(KitFolderTest, PngTextChunksDroppedTransparencyKeptAtTheBudget)
{
    Bytes transparent = pngChunk("tRNS", {0x00, 0x00});
    std::vector<Bytes> chunks(kitcore::kMaxPngAncillaryChunks - 1, textChunk(64));
    chunks.push_back(transparent);
    writeBytes("Image\\plain.png", smallPng({transparent}));
    writeBytes("Image\\texts.png", smallPng(chunks));
    chunks.push_back(textChunk(64));
    writeBytes("Image\\over.png", smallPng(chunks));
    int plain = loadPicture("Image\\plain.png", 0);
    int texts = loadPicture("Image\\texts.png", 0);
    ASSERT_GE(plain, 1);
    ASSERT_GE(texts, 1) << logText();
    EXPECT_EQ(loadPicture("Image\\over.png", 0), -1);
    constexpr std::uint32_t kBackground = 0x123456;
    paintScreen(kBackground);
    drawPicture(0, 0, plain, 1);
    drawPicture(16, 0, texts, 1);
    int transparentPixels = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(pixelAt(16 + x, y), pixelAt(x, y)) << x << "," << y;
            transparentPixels += pixelAt(x, y) == kBackground;
        }
    EXPECT_GT(transparentPixels, 0);
}

}  // namespace
