// darkmaze-assets OUTDIR: writes the game's pictures (Image/), sounds (Music/) and map files
// (パズル/) into OUTDIR, the same bytes on every run.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "maps.hpp"
#include "pictures.hpp"
#include "sounds.hpp"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: darkmaze-assets OUTDIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::filesystem::path image = out / "Image";
    const std::filesystem::path music = out / "Music";
    const std::filesystem::path maps = out / "パズル";
    for (const auto& dir : {image, music, maps}) {
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        if (error) {
            std::fprintf(stderr, "darkmaze-assets: cannot create %s: %s\n", dir.c_str(), error.message().c_str());
            return 1;
        }
    }
    const bool ok = writePictures(image.string()) && writeMaps(maps.string()) && writeSounds(music.string());
    return ok ? 0 : 1;
}
