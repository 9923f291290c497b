// The darkness on frames of a real run: a walk through the generated data with darkmaze-replay,
// then pixel checks on the shots against the trace: the play area is black outside the light
// mask placed on the sprite, the sprite is lit, and the time texts and the panel are untouched.
#include <SDL.h>
#include <SDL_image.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "replay_process.hpp"
#include "trace_line.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The play area is the left square of the 640 by 480 shot, x and y both below 480; the panel lies
// to its right from x 480 on.
constexpr int kPlayArea = 480;
// Colours are written as 0x00RRGGBB, the form readPicture leaves each pixel in, so they compare
// directly with Picture::at.
constexpr std::uint32_t kCyan = 0x00FFFF;
constexpr std::uint32_t kBlue = 0x0000FF;

// Z leaves the title; then the player walks every way, and Space raises the light halfway.
constexpr const char* kKeys =
    "3 Z\n"
    "4\n"
    "8 Right\n"
    "40 Down\n"
    "70 Left\n"
    "100 Up\n"
    "115 Up Space\n"
    "117 Right\n"
    "150\n";
// With these two values the shots are taken at iterations 5, 10, ..., 160, 32 in all.
constexpr int kIterations = 160;
constexpr int kShotEvery = 5;

// One iteration's line of the trace, reduced to what the darkness depends on.
struct TraceEntry {
    // The trace fills every field, so these defaults only show in an entry that operator[] creates
    // for an iteration the trace lacks.
    int gameState = -1;
    // Indexes masks: 1 and 2 have a picture, and 0 finds the empty masks[0], so lightAt gives no
    // light anywhere.
    int lightLevel = 0;
    int col = 0, row = 0, offsetX = 0, offsetY = 0;
};

std::map<int, TraceEntry> readTrace(const fs::path& file)
{
    // Keyed by iteration, so a repeated iteration number keeps its last line.
    std::map<int, TraceEntry> entries;
    std::ifstream in(file);
    TraceLine line;
    std::string error;
    for (std::string text; std::getline(in, text);) {
        // After a failure the loop stops and the entries read so far are returned, so the tests
        // still run on a shorter trace.
        if (!readTraceLine(text, line, error)) {
            ADD_FAILURE() << "an unreadable trace line: " << error;
            break;
        }
        entries[static_cast<int>(line.iteration)] = {
            .gameState = static_cast<int>(line.gameState),
            .lightLevel = static_cast<int>(line.lightLevel),
            .col = static_cast<int>(line.player.col),
            .row = static_cast<int>(line.player.row),
            .offsetX = static_cast<int>(line.playerOffsetX),
            .offsetY = static_cast<int>(line.playerOffsetY),
        };
    }
    return entries;
}

// A picture as 0x00RRGGBB pixels, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    // No bounds check: callers keep 0 <= x < width and 0 <= y < height.
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Picture readPicture(const fs::path& file)
{
    Picture picture;
    // A picture that does not load comes back with width 0; callers test width before reading
    // pixels.
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (loaded == nullptr) return picture;
    // Converting to ARGB8888 makes each pixel one 32-bit word whatever the file's own format was.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    picture.width = surface->w;
    picture.height = surface->h;
    for (int y = 0; y < surface->h; ++y) {
        // Rows start pitch bytes apart, which can be more than width * 4, so each row is found
        // through a byte pointer.
        auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
        // The alpha byte is masked off so that black compares as 0 and the colours match kCyan and
        // kBlue exactly.
        for (int x = 0; x < surface->w; ++x) picture.pixels.push_back(row[x] & 0xFFFFFFu);
    }
    SDL_FreeSurface(surface);
    return picture;
}

// The data's picture file with this name, matched without regard to letter case.
fs::path imageFile(const std::string& name)
{
    auto lower = [](std::string text) {
        // The cast to unsigned char keeps std::tolower defined for bytes above 127.
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    for (const fs::directory_entry& entry : fs::directory_iterator(kGeneratedData / "Image")) {
        if (lower(entry.path().filename().string()) == lower(name)) return entry.path();
    }
    // An empty path makes readPicture return an empty picture, which
    // WalkCoversStepsAndBothLightStrengths reports through the mask width checks.
    return {};
}

// Every fifth iteration from the first play frame on: steps in each direction, both strengths.
std::string shotList()
{
    std::string list;
    for (int iteration = kShotEvery; iteration <= kIterations; iteration += kShotEvery) {
        // The comma goes before every number except the first, giving "5,10,...,160".
        list += (list.empty() ? "" : ",") + std::to_string(iteration);
    }
    return list;
}

class DarknessReplay : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The replay runs once for the whole suite, and every test reads the same trace and shots
        // from the static members.
        workDir = makeScratchFolder("darkness");
        std::ofstream(workDir / "keys.txt") << kKeys;
        const ReplayOutcome outcome =
            runReplay({"--data", kGeneratedData.string(), "--seed", "1", "--iterations", std::to_string(kIterations),
                       "--keys", (workDir / "keys.txt").string(), "--trace", (workDir / "trace.jsonl").string(),
                       "--shots", (workDir / "shots").string(), "--shot-at", shotList()});
        exitCode = outcome.exitCode;
        errors = outcome.err;
        trace = readTrace(workDir / "trace.jsonl");
        // Light strength 1 uses the second mask picture, strength 2 the third.
        masks[1] = readPicture(imageFile("mask2.bmp"));
        masks[2] = readPicture(imageFile("mask3.bmp"));
    }

    static void TearDownTestSuite()
    {
        if (!workDir.empty()) fs::remove_all(workDir);
    }

    void SetUp() override
    {
        // Every test stops here when the replay failed, and shows what the driver wrote to
        // standard error.
        ASSERT_EQ(exitCode, 0) << errors;
    }

    // The shot iterations that ran the play frame: the state before them was Playing.
    static std::vector<int> playFrames()
    {
        std::vector<int> frames;
        for (auto& [iteration, entry] : trace) {
            // A trace line holds the state after its iteration, so the handler that ran in
            // iteration N is the state line N-1 left; iteration 5 counts only when
            // trace[4].gameState is 1.
            auto before = trace.find(iteration - 1);
            bool shotTaken = iteration % kShotEvery == 0;
            if (shotTaken && before != trace.end() && before->second.gameState == 1) frames.push_back(iteration);
        }
        return frames;
    }

    static Picture shot(int iteration)
    {
        char name[32];
        std::snprintf(name, sizeof name, "%06d.png", iteration);
        return readPicture(workDir / "shots" / name);
    }

    static bool lightAt(const TraceEntry& entry, int x, int y)
    {
        const Picture& mask = masks[entry.lightLevel];
        // The mask's top left lies 72 pixels above and to the left of the cell's corner, and so 96
        // pixels before the sprite's top left at 24 + 48 * col + offsetX; for col 2 with offset 0
        // the mask starts at x 24 and the sprite at x 120.
        int mx = x - (48 * entry.col + entry.offsetX - 72);
        int my = y - (48 * entry.row + entry.offsetY - 72);
        if (mx < 0 || my < 0 || mx >= mask.width || my >= mask.height) return false;
        // Any nonzero mask pixel counts as light, and everything outside the mask counts as dark.
        return mask.at(mx, my) != 0;
    }

    static inline fs::path workDir;
    static inline int exitCode = -1;
    static inline std::string errors;
    static inline std::map<int, TraceEntry> trace;
    // Index 0 stays empty on purpose, so a light level of 0 finds no mask.
    static inline Picture masks[3];
};

// The strip at the top right of the play area holds the time texts, which are drawn over the
// darkness, so the darkness check skips it.
bool underTimeTexts(int x, int y) { return y < 20 && x >= 250; }

TEST_F(DarknessReplay, WalkCoversStepsAndBothLightStrengths)
{
    int midStep = 0;
    int strong = 0;
    for (int iteration : playFrames()) {
        // Counts play frames taken mid-step and frames at strength 2, so the walk is known to test
        // both offsets and both masks.
        midStep += trace[iteration].offsetX != 0 || trace[iteration].offsetY != 0;
        strong += trace[iteration].lightLevel == 2;
    }
    EXPECT_GT(midStep, 0);
    EXPECT_GT(strong, 0);
    ASSERT_GT(masks[1].width, 0);
    ASSERT_GT(masks[2].width, 0);
}

TEST_F(DarknessReplay, PlayAreaIsBlackOutsideTheLightAndTheSpriteIsLit)
{
    for (int iteration : playFrames()) {
        const TraceEntry& entry = trace[iteration];
        Picture frame = shot(iteration);
        // The width is checked before any pixel is read, because Picture::at would read past the
        // end of a smaller or empty picture.
        ASSERT_EQ(frame.width, kWidth) << "iteration " << iteration;
        int outside = 0;
        for (int y = 0; y < kPlayArea; ++y) {
            for (int x = 0; x < kPlayArea; ++x) {
                // A pixel counts as lit when any of its colour channels is nonzero.
                if (!underTimeTexts(x, y) && frame.at(x, y) != 0 && !lightAt(entry, x, y)) ++outside;
            }
        }
        EXPECT_EQ(outside, 0) << "lit pixels outside the light in iteration " << iteration;
        int spriteX = 24 + 48 * entry.col + entry.offsetX;
        int spriteY = 24 + 48 * entry.row + entry.offsetY;
        int shown = 0;
        for (int y = spriteY; y < spriteY + 48; ++y) {
            // The sprite's 48 by 48 box must hold at least one pixel that is not black.
            for (int x = spriteX; x < spriteX + 48; ++x) shown += frame.at(x, y) != 0;
        }
        EXPECT_GT(shown, 0) << "the sprite is dark in iteration " << iteration;
    }
}

TEST_F(DarknessReplay, TimeTextsAndPanelStandOverTheDarkness)
{
    for (int iteration : playFrames()) {
        Picture frame = shot(iteration);
        ASSERT_EQ(frame.width, kWidth) << "iteration " << iteration;
        int blue = 0;
        for (int y = 0; y < 16; ++y) {
            // The TIME text is looked for as pure blue pixels in x 250 to 289 of the top 16 rows.
            for (int x = 250; x < 290; ++x) blue += frame.at(x, y) == kBlue;
        }
        EXPECT_GT(blue, 0) << "no TIME text in iteration " << iteration;
        // Every row except the last has the cyan panel edge in x 480 to 489 and a black last
        // column; the last row is checked apart below.
        for (int y = 0; y < kHeight - 1; ++y) {
            for (int x = 480; x < 490; ++x) ASSERT_EQ(frame.at(x, y), kCyan) << x << "," << y << " in " << iteration;
            ASSERT_EQ(frame.at(kWidth - 1, y), 0u) << "last column, row " << y;
        }
        for (int x = kPlayArea; x < kWidth; ++x) ASSERT_EQ(frame.at(x, kHeight - 1), 0u) << "last row, column " << x;
    }
}

}  // namespace
