/*
 * Starts a game program with a filtered environment that forces SDL's dummy drivers, then helps a
 * test wait for and count what the program wrote.
 */
#include "game_process.hpp"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

pid_t startProgram(const ProgramStart& start)
{
    std::vector<std::string> env;
    const char* dropped[] = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=", "XDG_RUNTIME_DIR=",
                             "TMPDIR=", "DARKMAZE_LOCK_DIR="};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool keep = true;
        // Each prefix ends in '=', so only that exact name is dropped: "DISPLAY=" drops DISPLAY
        // but keeps DISPLAYX.
        for (const char* prefix : dropped) keep = keep && std::strncmp(*entry, prefix, std::strlen(prefix)) != 0;
        if (keep) env.emplace_back(*entry);
    }
    env.insert(env.end(), {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    env.insert(env.end(), start.env.begin(), start.env.end());
    return spawn({.args = start.args,
                  .env = env,
                  .folder = start.folder,
                  .output = start.output.string(),
                  .inputClosed = start.inputClosed});
}

bool waitUntil(const std::function<bool()>& seen)
{
    // Up to 200 checks 100 ms apart, about 20 s in all. A check that is true at once returns
    // without sleeping.
    for (int i = 0; i < 200; ++i) {
        if (seen()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

int countOf(const std::string& text, const std::string& part)
{
    int count = 0;
    // Each search resumes after the match, so overlapping matches are not counted: "aa" occurs
    // twice in "aaaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}
