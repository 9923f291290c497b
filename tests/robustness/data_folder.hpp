// A private data folder for one run of the game: Image/, Music/ and パズル/ whose files link to
// the generated data, so that a test spoils its own copy of a file and the game writes its
// Log.txt beside them.
#pragma once

#include <filesystem>
#include <string>

// A fresh folder linking to every generated data file.
std::filesystem::path makeDataFolder(const std::string& purpose);

// The file in folder that a game path ("image\\mask2.bmp") names, folders and file matched
// without regard to ASCII letter case; empty when there is none.
std::filesystem::path findDataFile(const std::filesystem::path& folder, const std::string& gamePath);

// Replaces a link to the generated data by a copy of its own, free to spoil.
void makeOwnCopy(const std::filesystem::path& file);
