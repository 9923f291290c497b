// Writes the game's 151 map files, map0.csv to map150.csv, into the folder mapDir.
#pragma once

#include <string>
#include <vector>

#include "room_map.hpp"

constexpr int kMapCount = 151;

// The 151 layouts, all different, each meeting the map rules; the same on every run.
std::vector<RoomMap> makeMaps();
// False (with the file's name on stderr) when a file cannot be written.
bool writeMaps(const std::string& mapDir);
