// The generator as a program: the files it writes, the same bytes on every run, and its errors.
#include <algorithm>
#include <fstream>

#include "file_text.hpp"
#include "generated_data.hpp"
#include "temp_folder.hpp"

namespace fs = std::filesystem;

namespace {

// The exact list the generator must write: the named pictures and sounds plus map0.csv to
// map150.csv. It is sorted because comparing two vectors depends on their order.
std::vector<std::string> expectedFiles()
{
    std::vector<std::string> files = {
        "Image/タイトル.jpg", "Image/mask1.bmp",     "Image/mask2.bmp",       "Image/mask3.bmp",
        "Image/minimap.bmp", "Image/えねみー.png",  "Image/えねみー横.png",  "Image/えねみー横2.png",
        "Image/えねみー後.png", "Image/主人公前.png", "Image/主人公左.png",    "Image/主人公右.png",
        "Image/主人公後.png", "Image/yuka.bmp",     "Image/kabe.bmp",        "Image/denchi.bmp",
        "Image/memo.bmp",    "Image/warp.bmp",      "Image/warpfinal.bmp",   "Image/key.bmp",
        "Image/GAMEOVER.jpg", "Image/window.png",   "Image/happyend.jpg",    "Music/title.ogg",
        "Music/dungeonnormal.ogg", "Music/gameover2.ogg", "Music/happyend.ogg", "Music/鍵ゲット.ogg",
        "Music/電池取得.ogg", "Music/ドア＋足音.ogg", "Music/memo.ogg",      "Music/doorclose.ogg",
        "Music/食われる.ogg"};
    // The bound is inclusive, so this adds 151 maps.
    for (int i = 0; i <= 150; ++i) files.push_back("パズル/map" + std::to_string(i) + ".csv");
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(Generator, WritesEveryGameFileWithTheSameBytesOnEveryRun)
{
    // Calling generatedData first makes the shared folder exist before this run, so the byte check
    // below compares two separate runs of the generator.
    ASSERT_FALSE(generatedData().empty());
    TempDir fresh("assets");
    // The folder named does not exist yet inside the fresh temporary folder, so the generator has
    // to create it.
    ASSERT_EQ(runGenerator({(fresh.path / "data").string()}), 0);
    const std::vector<std::string> written = filesUnder(fresh.path / "data");
    EXPECT_EQ(written, expectedFiles());
    // Each written file is compared with its counterpart in the shared folder, and the message
    // names the file that differs.
    for (const std::string& file : written)
        EXPECT_TRUE(readText(fresh.path / "data" / file) == readText(generatedData() / file))
            << file << " differs between two runs";
}

TEST(Generator, RefusesBadUse)
{
    TempDir folder("assets");
    const fs::path blocker = folder.path / "a-file";
    // With a plain file at this path, "a-file/data" cannot be made as a folder, because its parent
    // is not a directory.
    std::ofstream(blocker) << "not a folder";
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        int exitCode;
    } cases[] = {
        {"no folder named", {}, 2},
        {"two folders named", {"one", "two"}, 2},
        {"a folder that cannot be made", {(blocker / "data").string()}, 1},
    };
    // A wrong number of arguments must exit with 2, and a folder that cannot be made must exit
    // with 1.
    for (const auto& c : cases) EXPECT_EQ(runGenerator(c.arguments), c.exitCode) << c.what;
}
