// Writes the game's 10 sounds (Ogg Vorbis) into the folder musicDir.
#pragma once

#include <string>

// False (with the file's name on stderr) when a file cannot be written.
bool writeSounds(const std::string& musicDir);
