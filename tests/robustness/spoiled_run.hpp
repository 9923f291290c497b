// One run of darkmaze-replay on a data folder with spoiled files, through title, play and game
// over, and what it left behind.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "replay_process.hpp"

struct SpoiledRun {
    std::filesystem::path folder;  // the data folder, with Log.txt after the run
    std::string label;             // which file and how it was spoiled, for messages
    pid_t pid = -1;
};

struct RunOutcome {
    std::optional<int> exitCode;  // nothing: it did not end in time
    std::string errors;           // its standard error
    std::string log;              // Log.txt
    std::set<long> states;        // every game state it was in after an iteration
    long lastState = -1;
};

// Starts the scripted run (title, play, an enemy's contact, game over, credits, title) in folder.
SpoiledRun startScriptedRun(const std::filesystem::path& folder, const std::string& label);

// Starts a run of the given iterations with the given key script (darkmaze-replay's --keys) in
// folder, with the scripted run's seed.
SpoiledRun startRun(const std::filesystem::path& folder, const std::string& label, const std::string& keys, int iterations);

// Waits for the run, gathers its outcome and removes its folder.
RunOutcome finishRun(const SpoiledRun& run);

// The run's exit, standard error and states: a clean end, no sanitizer report, and the title and
// play reached (game over and the title after it too, when reachesGameOver).
void expectCleanRun(const RunOutcome& outcome, bool reachesGameOver);
