// Starting the real darkmaze program from a test, with no display: SDL's dummy video and audio
// drivers stand in, so the game starts, loads and waits in its loop like a player's copy whose
// window has not got the focus. Also darkmaze-replay with its standard input closed.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "test_paths.hpp"

inline const std::string& kGameProgram = kGame;

struct ProgramStart {
    std::vector<std::string> args;      // args[0] is the program's path
    std::vector<std::string> env;       // NAME=value, over the dummy drivers and our environment
    std::filesystem::path folder;       // its working directory
    std::filesystem::path output;       // its standard output and standard error
    bool inputClosed = false;           // else standard input reads /dev/null
};

// Our environment without what picks a display, the drivers, the lock's folder, the runtime
// folder or the temp folder, plus the dummy drivers and start.env; the program's pid, or -1.
pid_t startProgram(const ProgramStart& start);

// Waits up to 20 s for seen() to be true; whether it came true.
bool waitUntil(const std::function<bool()>& seen);

// How many times the text holds the part.
int countOf(const std::string& text, const std::string& part);
