// What the backends share inside the kit: the log, the back buffer, the loaded pictures
// and font, path lookup and the generator. The game never includes this.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "backend.hpp"

namespace kitcore {

// Log.txt in the working directory, emptied and started anew by openLog. It is opened without
// following a link and kept only when it is our own plain file with no other name; when it
// cannot be had, openLog says once on stderr why (the game then plays on without it).
void openLog();
// Appends one line (printf-style) to Log.txt; does nothing before openLog.
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void closeLog();
// Adds one line at the end of Log.txt (made when missing, with the same checks as openLog) and
// leaves the rest: for a copy that does not start, since another copy may be writing that log.
void addToRunningLog(const std::string& line);
// From now on openLog and addToRunningLog leave Log.txt alone: for a start from a folder that is
// not the game's, where a Log.txt is someone else's.
void keepNoLog();

// The 640x480 back buffer, 0x00RRGGBB row by row.
std::uint32_t* pixels();

// Finds the 16-pixel gothic through fontconfig and opens it (logs which); false without a font (texts then draw nothing).
bool startText();
// Frees every picture, mask and the font; later calls with old handles do nothing.
void releaseGraphics();

// The file a game path names: '\' separates folders, each name matched without regard to ASCII case; empty when nothing matches.
std::string resolvePath(const char* gamePath);

// Closes every file the game left open and forgets the failures already logged (at endKit).
void closeAllFiles();

// Seeds the generator of randomUpTo.
void seedRandom(std::uint64_t seed);
// Replaces randomUpTo's answers with a script (n -> value), for tests; an empty function restores the generator.
void setRandomScript(std::function<int(int)> script);

}  // namespace kitcore
