// Shared test helpers: the game's data as at launch, and a headless kit session.
#pragma once

#include <gtest/gtest.h>

// A test with a started headless kit (seed 1, no keys) and the game's data as at launch.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};
