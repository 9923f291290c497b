// The null backend, the template of a port: the whole game links against it alone, and starts,
// loads its data through the shared kit and ends, as the contract in backend.hpp asks.
#include <gtest/gtest.h>

#include <filesystem>

#include "game_data.hpp"
#include "kit.hpp"
#include "main_loop.hpp"
#include "temp_folder.hpp"

namespace {

TEST(NullKitTest, TheGameStartsLoadsAndEnds)
{
    TempWorkFolder work("null-kit");
    for (const char* folder : {"Image", "Music"})
        std::filesystem::create_directory_symlink(std::filesystem::path(DARKMAZE_GENERATED_DATA) / folder, folder);
    EXPECT_EQ(gameMain(), 0);
    EXPECT_GT(titleImage, 0);
    EXPECT_GT(titleMusic, 0);
    EXPECT_TRUE(std::filesystem::exists("Log.txt"));
}

TEST(NullKitTest, SoundsAnswerByTheirHandles)
{
    TempWorkFolder work("null-kit");
    std::filesystem::create_directory_symlink(std::filesystem::path(DARKMAZE_GENERATED_DATA) / "Music", "Music");
    ASSERT_EQ(initKit(), 0);
    int sound = loadSound("Music\\title.ogg", 3, -1);
    ASSERT_GT(sound, 0);
    EXPECT_EQ(loadSound("Music\\none.ogg", 3, -1), -1);
    EXPECT_EQ(playSound(sound, kPlayLoop, 1), 0);
    EXPECT_EQ(playSound(sound, 2, 1), -1);
    EXPECT_EQ(playSound(sound + 1, kPlayOnce, 1), -1);
    EXPECT_EQ(stopSound(sound), 0);
    EXPECT_EQ(isSoundPlaying(sound), 0);
    endKit();
    EXPECT_EQ(playSound(sound, kPlayOnce, 1), -1);
}

}  // namespace
