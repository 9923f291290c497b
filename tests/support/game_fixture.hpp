// Shared test helpers: the game's data as at launch, and a headless kit session.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "temp_folder.hpp"

// A test with a started headless kit (seed 1, no keys) and the game's data as at launch, working
// in a fresh folder of its own, which holds its Log.txt.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::optional<TempWorkFolder> workFolder_;
};
