// isFolder: folders found as files are, by game paths without regard to ASCII case.
#include <gtest/gtest.h>

#include <filesystem>

#include "kit_folder.hpp"

namespace {

using FoldersTest = KitFolderTest;

TEST_F(FoldersTest, OnlyAFolderIsAFolder)
{
    std::filesystem::create_directories("Image/sub");
    writeBytes("Music", {1, 2, 3});
    struct Case {
        const char* path;
        int expected;
    };
    for (const Case& c : {Case{"Image", 1}, Case{"image", 1}, Case{"IMAGE\\Sub", 1}, Case{"Image/sub", 1},
                          Case{"Music", 0}, Case{"Missing", 0}, Case{"Image\\missing", 0}, Case{nullptr, 0}}) {
        EXPECT_EQ(isFolder(c.path), c.expected) << (c.path != nullptr ? c.path : "(none)");
    }
}

}  // namespace
