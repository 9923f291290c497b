// The game's pictures and sounds: every load at start-up in its order, before the first frame,
// and every handle holding the file it is named after.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fixture_files.hpp"
#include "game_data.hpp"
#include "grid.hpp"
#include "game_fixture.hpp"
#include "headless.hpp"
#include "kit.hpp"
#include "main_loop.hpp"
#include "media.hpp"

namespace {

namespace fs = std::filesystem;

struct Load {
    std::string op;
    std::string path;
    bool operator==(const Load&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Load& load) { return out << load.op << ' ' << load.path; }

const std::vector<Load> kLoadsInOrder = {
    {"loadPicture", "Image\\タイトル.jpg"},
    {"loadMaskPicture", "Image\\mask1.bmp"},
    {"loadMaskPicture", "image\\mask2.bmp"},
    {"loadMaskPicture", "image\\mask3.bmp"},
    {"loadPicture", "Image\\minimap.bmp"},
    {"loadDividedPicture", "Image\\えねみー.png"},
    {"loadDividedPicture", "Image\\えねみー横.png"},
    {"loadDividedPicture", "Image\\えねみー横2.png"},
    {"loadDividedPicture", "Image\\えねみー後.png"},
    {"loadDividedPicture", "Image\\主人公前.png"},
    {"loadDividedPicture", "Image\\主人公左.png"},
    {"loadDividedPicture", "Image\\主人公右.png"},
    {"loadDividedPicture", "Image\\主人公後.png"},
    {"loadPicture", "Image\\yuka.bmp"},
    {"loadPicture", "Image\\kabe.bmp"},
    {"loadPicture", "Image\\denchi.bmp"},
    {"loadPicture", "Image\\memo.bmp"},
    {"loadPicture", "Image\\warp.bmp"},
    {"loadPicture", "Image\\warpfinal.bmp"},
    {"loadPicture", "Image\\key.bmp"},
    {"loadPicture", "Image\\GAMEOVER.jpg"},
    {"loadPicture", "Image\\window.png"},
    {"loadPicture", "Image\\happyend.jpg"},
    {"loadSound", "Music\\title.ogg"},
    {"loadSound", "Music\\dungeonnormal.ogg"},
    {"loadSound", "Music\\gameover2.ogg"},
    {"loadSound", "Music\\happyend.ogg"},
    {"loadSound", "Music\\鍵ゲット.ogg"},
    {"loadSound", "Music\\電池取得.ogg"},
    {"loadSound", "Music\\ドア＋足音.ogg"},
    {"loadSound", "Music\\memo.ogg"},
    {"loadSound", "Music\\doorclose.ogg"},
    {"loadSound", "Music\\食われる.ogg"},
};

// A working directory of its own, empty unless a test fills it.
class MediaTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        dir_ = folder_.emplace().path();
        fs::create_directory(dir_ / "Image");
    }

    void TearDown() override
    {
        folder_.reset();
        GameTest::TearDown();
    }

    std::optional<TempWorkFolder> folder_;
    fs::path dir_;
};

// The loads are recorded whether or not the files exist, so an empty folder shows them all.
TEST_F(MediaTest, StartUpLoadsEveryFileInOrderBeforeTheFirstFrame)
{
    std::vector<Load> before;
    headless::setPresentHook([&before](const std::uint32_t*) {
        if (headless::presentCount() != 1) return;
        for (const headless::KitCall& call : headless::takeCalls()) before.push_back({call.op, call.path});
        headless::closeWindow();
    });

    EXPECT_EQ(gameMain(), 0);
    EXPECT_EQ(before, kLoadsInOrder);
}

// The colour of picture i; far enough apart that a JPEG's small errors cannot confuse two.
SDL_Color colourOf(int i)
{
    return {static_cast<Uint8>(40 + 6 * i), static_cast<Uint8>(250 - 6 * i), static_cast<Uint8>(100 + 3 * i), 255};
}

// A picture of width x height in `pieces` flat colours side by side, colours first to first + pieces - 1.
void writeStripes(const fs::path& file, int width, int height, int pieces, int first)
{
    writePicture(file, width, height, [width, pieces, first](int x, int) {
        const SDL_Color colour = colourOf(first + x / (width / pieces));
        return static_cast<std::uint32_t>(colour.r << 16 | colour.g << 8 | colour.b);
    });
}

// The colour a picture handle draws at its centre.
std::uint32_t drawnColour(int handle, int size)
{
    clearScreen();
    drawPicture(0, 0, handle, 0);
    return headless::backBuffer()[size / 2 * kScreenWidth + size / 2];
}

void expectColour(std::uint32_t drawn, int i, const std::string& what)
{
    SDL_Color colour = colourOf(i);
    EXPECT_NEAR(static_cast<int>(drawn >> 16 & 0xFF), colour.r, 3) << what;
    EXPECT_NEAR(static_cast<int>(drawn >> 8 & 0xFF), colour.g, 3) << what;
    EXPECT_NEAR(static_cast<int>(drawn & 0xFF), colour.b, 3) << what;
}

// How many pixels of the window a mask keeps lit, placed at (0, 0).
int litPixels(int mask)
{
    clearScreen();
    beginMaskScreen();
    combineMask(0, 0, mask, 1);
    drawRectangle(0, 0, kScreenWidth, kScreenHeight, colorOf(255, 255, 255), 1);
    endMaskScreen();
    const std::uint32_t* pixels = headless::backBuffer();
    return static_cast<int>(std::count(pixels, pixels + kScreenWidth * kScreenHeight, 0u));
}

// Every handle holds its own file: each picture a colour of its own, each sheet four colours
// left to right, each mask its own size (the two written "image\" found in "Image" too).
TEST_F(MediaTest, EachHandleHoldsTheFileItIsNamedAfter)
{
    struct Single {
        const char* file;
        const int* handle;
    };
    const Single singles[] = {
        {"タイトル.jpg", &titleImage},   {"minimap.bmp", &minimapImage}, {"yuka.bmp", &floorTile},
        {"kabe.bmp", &wallTile},         {"denchi.bmp", &batteryImage},  {"memo.bmp", &memoImage},
        {"warp.bmp", &warpImage},        {"warpfinal.bmp", &finalWarpImage}, {"key.bmp", &keyImage},
        {"GAMEOVER.jpg", &gameOverImage}, {"window.png", &windowImage},  {"happyend.jpg", &happyEndImage},
    };
    struct Sheet {
        const char* file;
        const int* frames;
    };
    const Sheet sheets[] = {
        {"えねみー.png", enemySprites[EnemyFront]}, {"えねみー横.png", enemySprites[EnemySide]},
        {"えねみー横2.png", enemySprites[EnemySide2]}, {"えねみー後.png", enemySprites[EnemyBack]},
        {"主人公前.png", heroSprites[HeroFront]},   {"主人公左.png", heroSprites[HeroLeft]},
        {"主人公右.png", heroSprites[HeroRight]},   {"主人公後.png", heroSprites[HeroBack]},
    };
    constexpr int kSingleSize = 48;
    const int maskSizes[] = {10, 20, 30};
    int colour = 0;
    for (const Single& single : singles) writeStripes(dir_ / "Image" / single.file, kSingleSize, kSingleSize, 1, colour++);
    for (const Sheet& sheet : sheets) {
        writeStripes(dir_ / "Image" / sheet.file, 4 * kCellPixels, kCellPixels, 4, colour);
        colour += 4;
    }
    for (int mask = 0; mask < 3; ++mask) {
        std::string file = "mask" + std::to_string(mask + 1) + ".bmp";
        writeStripes(dir_ / "Image" / file, maskSizes[mask], maskSizes[mask], 1, 0);
    }

    loadImages();

    colour = 0;
    for (const Single& single : singles) expectColour(drawnColour(*single.handle, kSingleSize), colour++, single.file);
    for (const Sheet& sheet : sheets) {
        for (int frame = 0; frame < 4; ++frame) {
            expectColour(drawnColour(sheet.frames[frame], kCellPixels), colour++,
                         std::string(sheet.file) + " frame " + std::to_string(frame));
        }
    }
    for (int mask = 0; mask < 3; ++mask) {
        EXPECT_EQ(litPixels(lightMasks[mask]), maskSizes[mask] * maskSizes[mask]) << "light mask " << mask;
    }
}

}  // namespace
