// The generator under test, and its output shared by the tests of this program.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game_fixture.hpp"

// The darkmaze-assets program of this build.
std::filesystem::path generatorPath();
// Runs the generator with these arguments (its messages discarded); its exit code (128 + signal
// when it was killed), or -1 when it did not start.
int runGenerator(const std::vector<std::string>& arguments);
// A folder the generator of this build has written, made once and reused by every test of the
// program (test processes take turns through a lock file).
const std::filesystem::path& generatedData();
// Every file under a folder, by its path relative to the folder.
std::vector<std::string> filesUnder(const std::filesystem::path& folder);

// A started headless kit working in the generated data folder, as the game runs in its own.
class GeneratedDataTest : public GameTest {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::filesystem::path previous_;
};
