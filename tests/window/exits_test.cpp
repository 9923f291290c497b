// How the real game ends: closing its window ends it promptly with code 0 whatever the keys have
// made of the game's state (the title, play, a floor being set up in every frame while Esc is
// held, and the very first frames), and without a Japanese font it plays on without texts and
// says in Log.txt which font it looked for. Everything runs under a private Xvfb display with the
// generated data.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "case_names.hpp"
#include "x_session.hpp"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A private Xvfb display and a folder whose Image/, Music/ and パズル/ link to the generated data.
class ExitTest : public XSessionTest {
protected:
    ExitTest() : XSessionTest({"Xvfb", "xdotool"}, "exits") {}

    void SetUp() override
    {
        XSessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* name : {"Image", "Music", "パズル"}) fs::create_directory_symlink(kGeneratedData / name, folder_ / name);
    }

    void startGame(std::vector<std::string> extraEnvironment = {})
    {
        std::vector<std::string> env = gameEnvironment();
        env.insert(env.end(), extraEnvironment.begin(), extraEnvironment.end());
        game_ = spawn({{kGame}, env, folder_, (folder_ / "game.txt").string()});
    }

    std::string x(const std::string& command) const { return onDisplay("xdotool " + command); }

    // Gives the window the keyboard, then holds key down for a while (released unless keepDown).
    void press(unsigned long window, const std::string& key, bool keepDown = false) const
    {
        x("windowfocus --sync " + std::to_string(window));
        x("keydown " + key);
        std::this_thread::sleep_for(400ms);
        if (!keepDown) x("keyup " + key);
        std::this_thread::sleep_for(200ms);
    }

    // Closes the window; the game must end with 0 and say in Log.txt that it shut down. The close
    // is seen once the game has loaded its data and entered its loop, and under the sanitizers on
    // a busy machine that load alone can take several seconds: hence the generous limit.
    void expectCleanCloseOf(unsigned long window)
    {
        ASSERT_TRUE(askWindowToClose(display_, window));
        std::optional<int> code = waitForExit(game_, 20s);
        game_ = -1;
        ASSERT_TRUE(code.has_value()) << "the game did not end within 20 s of its window closing";
        EXPECT_EQ(*code, 0) << readText(folder_ / "game.txt");
        EXPECT_NE(log().find("shut down"), std::string::npos) << log();
    }

    // Log.txt once it holds text (the game has looked for its font by then), waiting up to 20 s.
    std::string logOnceWritten(const std::string& text) const
    {
        for (int i = 0; i < 200 && log().find(text) == std::string::npos; ++i) std::this_thread::sleep_for(100ms);
        return log();
    }
};

struct CloseCase {
    const char* name = "";
    std::vector<const char*> keys{};  // pressed in turn; the last one is still held at the close
    int waitMs = 0;                   // after the window appears, before the first key
};

class CloseInStateTest : public ExitTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseInStateTest, ClosingTheWindowEndsTheGameWithCodeZero)
{
    const CloseCase& close = GetParam();
    startGame();
    unsigned long window = findWindow();
    ASSERT_NE(window, 0u) << readText(folder_ / "game.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(close.waitMs));
    for (std::size_t i = 0; i < close.keys.size(); ++i) press(window, close.keys[i], i + 1 == close.keys.size());
    expectCleanCloseOf(window);
    if (!close.keys.empty()) x(std::string("keyup ") + close.keys.back());
}

const CloseCase kCloseCases[] = {
    {.name = "AtOnce", .keys = {}, .waitMs = 0},  // new game, title music or the title's first frames
    {.name = "OnTheTitle", .keys = {}, .waitMs = 1500},
    {.name = "InPlayAfterZ", .keys = {"z"}, .waitMs = 1500},
    {.name = "InPlayAfterG", .keys = {"g"}, .waitMs = 1500},
    {.name = "WalkingInPlay", .keys = {"z", "Left"}, .waitMs = 1500},  // a step under way
    {.name = "WhileEscSetsUpFloors", .keys = {"z", "Escape"}, .waitMs = 1500},
    {.name = "GFromTheTitleThenEsc", .keys = {"g", "Escape"}, .waitMs = 1500},
    {.name = "SpendingABattery", .keys = {"z", "space"}, .waitMs = 1500},
};

INSTANTIATE_TEST_SUITE_P(States, CloseInStateTest, ::testing::ValuesIn(kCloseCases), caseName);

// An empty fontconfig configuration: no font at all to be found.
TEST_F(ExitTest, WithoutAJapaneseFontTheGameRunsWithoutTextsAndLogsWhatItLookedFor)
{
    std::ofstream(folder_ / "fonts.conf") << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig></fontconfig>\n";
    startGame({"FONTCONFIG_FILE=" + (folder_ / "fonts.conf").string()});
    unsigned long window = findWindow();
    ASSERT_NE(window, 0u) << readText(folder_ / "game.txt");
    std::string text = logOnceWritten("font");
    press(window, "z");
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(waitpid(game_, nullptr, WNOHANG), 0) << "the game ended without a font: " << readText(folder_ / "game.txt");
    EXPECT_NE(text.find("no Japanese font found"), std::string::npos) << text;
    EXPECT_NE(text.find("IPAGothic"), std::string::npos) << "the log does not say which font it looked for: " << text;
    expectCleanCloseOf(window);
}

}  // namespace
