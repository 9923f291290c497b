#include "game_fixture.hpp"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "game_data.hpp"
#include "headless.hpp"
#include "kit.hpp"

namespace {

// Every test process works in a folder of its own, so tests run side by side never share a
// Log.txt; the folder goes when the process ends.
struct OwnWorkFolder {
    std::string path;
    OwnWorkFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "darkmaze-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~OwnWorkFolder()
    {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

void enterOwnWorkFolder()
{
    static const OwnWorkFolder folder;
    if (!folder.path.empty()) std::filesystem::current_path(folder.path);
}

}  // namespace

void GameTest::SetUp()
{
    enterOwnWorkFolder();
    clearGameData();
    headless::setSeed(1);
    headless::setRandomScript({});
    headless::releaseAllKeys();
    ASSERT_EQ(initKit(), 0);
    headless::takeCalls();
}

void GameTest::TearDown()
{
    endKit();
    headless::setMessageHook({});
    headless::setPresentHook({});
    headless::setRandomScript({});
}
