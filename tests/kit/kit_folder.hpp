// Helpers of the kit tests: a started kit working in a fresh folder of its own (GameTest's), so
// that its Log.txt and the picture files the test writes are shared with no test running beside
// it; and the back buffer's pixels.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "file_text.hpp"
#include "game_fixture.hpp"
#include "headless.hpp"
#include "kit.hpp"

inline std::uint32_t pixelAt(int x, int y) { return headless::backBuffer()[y * kScreenWidth + x]; }

// Fills the whole back buffer with one colour.
inline void paintScreen(std::uint32_t color) { drawRectangle(0, 0, kScreenWidth, kScreenHeight, color, 1); }

// Pixels of the back buffer that are not `background`.
inline int countOtherThan(std::uint32_t background)
{
    int count = 0;
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) count += headless::backBuffer()[i] != background;
    return count;
}

class KitFolderTest : public GameTest {
protected:
    // The file a game path ("Image\\x.png") names in the folder; its parent folder is made.
    static std::string diskPath(const std::string& gamePath)
    {
        std::string path = gamePath;
        for (char& c : path)
            if (c == '\\') c = '/';
        std::filesystem::path parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent);
        return path;
    }

    // A picture whose pixel (x, y) is colourAt(x, y), 0xAARRGGBB (alpha kept only when withAlpha).
    static SDL_Surface* makeSurface(int width, int height, bool withAlpha,
                                    const std::function<std::uint32_t(int, int)>& colorAt)
    {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
            0, width, height, 32, withAlpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < width; ++x) row[x] = withAlpha ? colorAt(x, y) : colorAt(x, y) | 0xFF000000u;
        }
        return surface;
    }

    enum class Format { bmp, png, jpeg };

    static void writePicture(const std::string& gamePath, Format format, int width, int height, bool withAlpha,
                             const std::function<std::uint32_t(int, int)>& colorAt)
    {
        SDL_Surface* surface = makeSurface(width, height, withAlpha, colorAt);
        std::string path = diskPath(gamePath);
        int result = format == Format::bmp   ? SDL_SaveBMP(surface, path.c_str())
                     : format == Format::png ? IMG_SavePNG(surface, path.c_str())
                                             : IMG_SaveJPG(surface, path.c_str(), 95);
        SDL_FreeSurface(surface);
        ASSERT_EQ(result, 0) << gamePath << ": " << SDL_GetError();
    }

    static void writeBytes(const std::string& gamePath, const std::vector<std::uint8_t>& bytes)
    {
        std::ofstream out(diskPath(gamePath), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    static std::vector<std::uint8_t> readBytes(const std::string& gamePath)
    {
        std::ifstream in(diskPath(gamePath), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static std::string logText() { return readText("Log.txt"); }
};
