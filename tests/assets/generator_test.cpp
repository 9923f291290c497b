// The generator as a program: the files it writes, the same bytes on every run, and its errors.
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "generated_data.hpp"

namespace fs = std::filesystem;

namespace {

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
    for (int i = 0; i <= 150; ++i) files.push_back("パズル/map" + std::to_string(i) + ".csv");
    std::sort(files.begin(), files.end());
    return files;
}

std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh temporary folder, removed with the object.
struct TempFolder {
    fs::path path;
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "darkmaze-assets-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~TempFolder()
    {
        if (!path.empty()) fs::remove_all(path);
    }
};

}  // namespace

TEST(Generator, WritesEveryGameFileWithTheSameBytesOnEveryRun)
{
    ASSERT_FALSE(generatedData().empty());
    TempFolder fresh;
    ASSERT_FALSE(fresh.path.empty());
    ASSERT_EQ(runGenerator({(fresh.path / "data").string()}), 0);
    const std::vector<std::string> written = filesUnder(fresh.path / "data");
    EXPECT_EQ(written, expectedFiles());
    for (const std::string& file : written)
        EXPECT_TRUE(fileBytes(fresh.path / "data" / file) == fileBytes(generatedData() / file))
            << file << " differs between two runs";
}

TEST(Generator, RefusesBadUse)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const fs::path blocker = folder.path / "a-file";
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
    for (const auto& c : cases) EXPECT_EQ(runGenerator(c.arguments), c.exitCode) << c.what;
}
