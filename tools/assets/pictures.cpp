#include "pictures.hpp"

#include <cstdio>

#include "image_files.hpp"
#include "items.hpp"
#include "masks.hpp"
#include "screens.hpp"
#include "sprites.hpp"
#include "tiles.hpp"

namespace {

constexpr int kJpegQuality = 92;

bool reportIfFailed(bool written, const std::string& path)
{
    if (!written) std::fprintf(stderr, "darkmaze-assets: cannot write %s\n", path.c_str());
    return written;
}

}  // namespace

bool writePictures(const std::string& imageDir)
{
    const auto bmp = [&](const char* name, const Image& image) {
        const std::string path = imageDir + "/" + name;
        return reportIfFailed(writeBmp(path, image), path);
    };
    const auto png = [&](const char* name, const Image& image) {
        const std::string path = imageDir + "/" + name;
        return reportIfFailed(writePng(path, image), path);
    };
    const auto jpeg = [&](const char* name, const Image& image) {
        const std::string path = imageDir + "/" + name;
        return reportIfFailed(writeJpeg(path, image, kJpegQuality), path);
    };
    bool ok = true;
    ok &= jpeg("タイトル.jpg", titleScreen());
    // The mask is centred on the player's cell. Strength 1 lights fully the cells two straight
    // steps away and one diagonal step away: a chaser shows two of its steps before it reaches
    // a standing player. Strength 2 squares the light off to also reach a knight's move away,
    // about a third more lit pixels. The mask of strength 0 is never drawn.
    ok &= bmp("mask1.bmp", lightMask(40.0, 8.0, 2.0));
    ok &= bmp("mask2.bmp", lightMask(104.0, 12.0, 2.0));
    ok &= bmp("mask3.bmp", lightMask(112.0, 14.0, 3.0));
    ok &= bmp("minimap.bmp", minimapPicture());
    ok &= png("えねみー.png", enemySheet(Facing::Front));
    ok &= png("えねみー横.png", enemySheet(Facing::Left));
    ok &= png("えねみー横2.png", enemySheet(Facing::Right));
    ok &= png("えねみー後.png", enemySheet(Facing::Back));
    ok &= png("主人公前.png", heroSheet(Facing::Front));
    ok &= png("主人公左.png", heroSheet(Facing::Left));
    ok &= png("主人公右.png", heroSheet(Facing::Right));
    ok &= png("主人公後.png", heroSheet(Facing::Back));
    ok &= bmp("yuka.bmp", floorTile());
    ok &= bmp("kabe.bmp", wallTile());
    ok &= bmp("denchi.bmp", batteryPicture());
    ok &= bmp("memo.bmp", memoPicture());
    ok &= bmp("warp.bmp", warpPicture());
    ok &= bmp("warpfinal.bmp", finalWarpPicture());
    ok &= bmp("key.bmp", keyPicture());
    ok &= jpeg("GAMEOVER.jpg", gameOverScreen());
    ok &= png("window.png", windowPicture());
    ok &= jpeg("happyend.jpg", happyEndScreen());
    return ok;
}
