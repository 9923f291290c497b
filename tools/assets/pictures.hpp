// Writes the game's 23 pictures into the folder imageDir.
#pragma once

#include <string>

// False (with the file's name on stderr) when a file cannot be written.
bool writePictures(const std::string& imageDir);
