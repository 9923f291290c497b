// Arbitrary bytes as a picture file: through each of the kit's three picture loaders, then the
// results drawn (opaque, leaving out black, under a mask) and combined into a mask screen at the
// window's corners and edges, where clipping has the most to do.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "headless.hpp"
#include "kit.hpp"
#include "kit_core.hpp"

namespace fs = std::filesystem;

namespace {

const char* const kPicturePath = "Image\\picture.png";
fs::path workDir;

// Positions that leave a picture whole, cut at the top left or bottom right, or wholly outside.
constexpr int kPlaces[][2] = {{0, 0}, {-72, -72}, {600, 440}, {-100000, 640}};

void removeWorkDir() { fs::remove_all(workDir); }

void check(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "picture fuzz: %s\n", what);
    std::abort();
}

void writePicture(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen("Image/picture.png", "wb");
    check(file != nullptr, "cannot write the picture file");
    check(size == 0 || std::fwrite(data, 1, size, file) == size, "cannot write the picture file");
    std::fclose(file);
}

void drawEverywhere(int handle)
{
    for (const auto& place : kPlaces) {
        drawPicture(place[0], place[1], handle, 0);
        drawPicture(place[0], place[1], handle, 1);
    }
}

// The frame layout comes from the input too, so odd layouts meet odd pictures.
void loadSheet(const std::uint8_t* data, std::size_t size)
{
    int handles[4] = {0, 0, 0, 0};
    int side = size > 1 ? 1 + data[1] % 64 : 48;
    int result = loadDividedPicture(kPicturePath, 4, 4, 1, side, side, handles, 0);
    for (int handle : handles) {
        check(result == 0 ? handle > 0 : handle == -1, "a frame handle does not match the result");
        drawEverywhere(handle);
    }
}

void loadMask()
{
    int mask = loadMaskPicture(kPicturePath);
    check(mask > 0 || mask == -1, "a mask handle that is neither valid nor -1");
    beginMaskScreen();
    for (const auto& place : kPlaces) combineMask(place[0], place[1], mask, 1);
    drawRectangle(0, 0, 64, 64, 0xFFFFFF, 1);
    endMaskScreen();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    workDir = fs::temp_directory_path() / ("darkmaze-picture-fuzz-" + std::to_string(getpid()));
    fs::create_directories(workDir / "Image");
    fs::current_path(workDir);
    std::atexit(removeWorkDir);
    check(initKit() == 0, "the kit does not start");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    writePicture(data, size);
    int picture = loadPicture(kPicturePath, 0);
    check(picture > 0 || picture == -1, "a picture handle that is neither valid nor -1");
    drawEverywhere(picture);
    loadSheet(data, size);
    beginMaskScreen();
    drawEverywhere(picture);
    endMaskScreen();
    loadMask();
    // Handles are never freed while the kit runs; drop them all so the store does not grow.
    kitcore::releaseGraphics();
    headless::takeCalls();
    return 0;
}
