// Where this build keeps the programs under test and the data they read, as the build names them.
#pragma once

#include <filesystem>
#include <string>

inline const std::string kGame = DARKMAZE_GAME;
inline const std::string kReplayProgram = DARKMAZE_REPLAY;
inline const std::filesystem::path kGeneratorProgram = DARKMAZE_GENERATOR;

// The data set the build generates (Image/, Music/, パズル/); every test program depends on it.
inline const std::filesystem::path kGeneratedData = DARKMAZE_GENERATED_DATA;

// The fixture files kept beside the tests' sources.
inline const std::filesystem::path kFixtureData = DARKMAZE_TEST_DATA_DIR;

// A folder of the tests' own in the build, for what they keep from one run to the next.
inline const std::filesystem::path kTestBuildFolder = DARKMAZE_TEST_BUILD_DIR;
