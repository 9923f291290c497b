/*
 * Checks that the working directory holds the Image, Music and パズル folders. When any is missing,
 * it prints one stderr line naming the missing folders and the directory it looked in.
 */
#include "data_check.hpp"

#include <cstdio>
#include <filesystem>
#include <string>

#include "kit.hpp"

bool findGameData()
{
    std::string missing;
    for (const char* folder : {"Image", "Music", "パズル"}) {
        if (isFolder(folder) == 0) missing += std::string(" ") + folder + "/";
    }
    if (missing.empty()) return true;
    // The error_code overload does not throw; on failure the path printed is empty.
    std::error_code error;
    std::string here = std::filesystem::current_path(error).string();
    std::fprintf(stderr,
                 "darkmaze: game data not found in %s (missing:%s); start darkmaze from the folder that holds "
                 "Image/, Music/ and パズル/ (./play.sh does so)\n",
                 here.c_str(), missing.c_str());
    return false;
}
