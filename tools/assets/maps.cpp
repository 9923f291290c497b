/*
 * Builds the map set by drawing candidates from the four layout kinds in turn with one fixed-seed
 * generator, keeping each that meets the map rules and is not yet held, then writes them as
 * numbered CSV files.
 */
#include "maps.hpp"

#include <cstdio>
#include <fstream>
#include <set>

#include "map_layouts.hpp"

std::vector<RoomMap> makeMaps()
{
    Rng rng(1511);
    RoomMap (*const kinds[])(Rng&) = {loopedMaze, pillaredHall, chambersAndCorridors, openGround};
    std::vector<RoomMap> maps;
    std::set<RoomMap> seen;
    // The kinds take turns, so the set holds about as many of each.
    for (std::size_t turn = 0; static_cast<int>(maps.size()) < kMapCount; ++turn) {
        const RoomMap candidate = kinds[turn % std::size(kinds)](rng);
        // A rejected or duplicate candidate still uses up its turn and its random draws.
        if (meetsMapRules(candidate) && seen.insert(candidate).second) maps.push_back(candidate);
    }
    return maps;
}

bool writeMaps(const std::string& mapDir)
{
    const std::vector<RoomMap> maps = makeMaps();
    for (std::size_t i = 0; i < maps.size(); ++i) {
        const std::string path = mapDir + "/map" + std::to_string(i) + ".csv";
        std::ofstream file(path, std::ios::binary);
        file << mapFileText(maps[i]);
        if (!file) {
            std::fprintf(stderr, "darkmaze-assets: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}
