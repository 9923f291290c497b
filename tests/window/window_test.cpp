// The real game in a real window: darkmaze started under a private Xvfb display, straight on X11
// or as a Wayland client of weston running there, driven with xdotool, looked at through
// screenshots, and ended by closing its window or by a signal. Also the start without a display,
// which needs no X server at all.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// The title picture the test gives the game: one flat colour, which JPEG keeps nearly exact.
constexpr std::uint8_t kTitleRed = 40, kTitleGreen = 90, kTitleBlue = 200;

struct Shot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    SDL_Color at(int x, int y) const
    {
        std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2], 255};
    }
};

bool near(SDL_Color c, int red, int green, int blue, int tolerance)
{
    return std::abs(c.r - red) <= tolerance && std::abs(c.g - green) <= tolerance && std::abs(c.b - blue) <= tolerance;
}

// A screenshot that failed is empty and shows nothing.
bool whole(const Shot& shot) { return shot.width == 640 && shot.height == 480; }

bool showsTitle(const Shot& shot)
{
    return whole(shot) && near(shot.at(100, 100), kTitleRed, kTitleGreen, kTitleBlue, 8);
}
// The cyan panel at the right of the play screen.
bool showsPlay(const Shot& shot) { return whole(shot) && near(shot.at(630, 250), 0, 255, 255, 0); }

// A private X server and a working folder with a minimal data set for the game.
class WindowTest : public XSessionTest {
protected:
    explicit WindowTest(Shell shell = Shell::X11) : XSessionTest({"Xvfb", "xdotool", "import", "xwininfo"}, "window", shell)
    {
    }

    void SetUp() override
    {
        XSessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        writeTitlePicture();
    }

    void writeTitlePicture()
    {
        // All three data folders: without them the game keeps no Log.txt.
        for (const char* name : {"Image", "Music", "パズル"}) fs::create_directories(folder_ / name);
        SDL_Surface* title = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_NE(title, nullptr);
        SDL_FillRect(title, nullptr, SDL_MapRGB(title->format, kTitleRed, kTitleGreen, kTitleBlue));
        std::string path = (folder_ / "Image" / "タイトル.jpg").string();
        ASSERT_EQ(IMG_SaveJPG(title, path.c_str(), 95), 0) << SDL_GetError();
        SDL_FreeSurface(title);
    }

    pid_t startGame(const std::string& output = "game.txt")
    {
        return spawn({{kGame}, gameEnvironment(), folder_, (folder_ / output).string()});
    }

    // The window's part of the whole screen: import waits for events that may never come when
    // it is given the window itself.
    Shot screenshot(unsigned long window) const
    {
        std::string geometry = onDisplay("xdotool getwindowgeometry " + std::to_string(window));
        int left = 0;
        int top = 0;
        std::size_t at = geometry.find("Position: ");
        if (at == std::string::npos || std::sscanf(geometry.c_str() + at, "Position: %d,%d", &left, &top) != 2) return {};
        std::string file = (folder_ / "shot.png").string();
        onDisplay("import -window root -crop 640x480+" + std::to_string(left) + "+" + std::to_string(top) +
                  " +repage png:" + file);
        Shot shot;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_file(&image, file.c_str()) == 0) return shot;
        image.format = PNG_FORMAT_RGB;
        shot.rgb.resize(PNG_IMAGE_SIZE(image));
        if (png_image_finish_read(&image, nullptr, shot.rgb.data(), 0, nullptr) == 0) return Shot{};
        shot.width = static_cast<int>(image.width);
        shot.height = static_cast<int>(image.height);
        return shot;
    }

    // Takes screenshots until one satisfies `seen` (by default for up to 15 s: a sanitizer build on
    // a busy machine starts slowly); the last one taken.
    template <typename Seen>
    Shot waitForScreen(unsigned long window, Seen seen, std::chrono::seconds limit = 15s) const
    {
        auto until = std::chrono::steady_clock::now() + limit;
        Shot shot = screenshot(window);
        while (!seen(shot) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(200ms);
            shot = screenshot(window);
        }
        return shot;
    }

    void press(const std::string& key) const
    {
        onDisplay("xdotool keydown " + key);
        std::this_thread::sleep_for(300ms);
        onDisplay("xdotool keyup " + key);
    }

    // Ends the game the way its shell lets a test do: on X11 its window is asked to close as a
    // window manager's close button does; weston offers a test no such request, so on Wayland the
    // game gets SIGTERM, which closes the window through the same exit. The game must end with 0
    // and say in Log.txt that it shut down.
    void closeAndExpectCleanExit(unsigned long window)
    {
        if (shell_ == Shell::X11) {
            ASSERT_TRUE(askWindowToClose(display_, window));
        } else {
            ASSERT_EQ(kill(game_, SIGTERM), 0);
        }
        std::optional<int> code = waitForExit(game_, 20s);
        game_ = -1;
        ASSERT_TRUE(code.has_value()) << "the game did not end after its window was closed";
        EXPECT_EQ(*code, 0) << readText(folder_ / "game.txt");
        EXPECT_NE(log().find("shut down"), std::string::npos) << log();
    }

    // Presses Z on the title until the play screen shows (a press can come before the window
    // has the keyboard); true once it does.
    bool pressZIntoPlay(unsigned long window) const
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            press("z");
            if (showsPlay(waitForScreen(window, showsPlay, 3s))) return true;
        }
        return false;
    }
};

// The GL libraries and drivers the process has mapped, one a line.
std::string glLibrariesIn(pid_t process)
{
    std::ifstream maps("/proc/" + std::to_string(process) + "/maps");
    std::string line, found;
    while (std::getline(maps, line)) {
        std::string file = line.substr(line.find_last_of(' ') + 1);
        bool gl = file.find("/libGL") != std::string::npos || file.find("/libLLVM") != std::string::npos ||
                  file.find("_dri.so") != std::string::npos;
        if (gl && found.find(file) == std::string::npos) found += file + "\n";
    }
    return found;
}

// Pure white pixels in the box of the prompt at the bottom right: text without smoothing.
int whitePromptPixels(const Shot& shot)
{
    int count = 0;
    for (int y = 460; y < 480; ++y)
        for (int x = 520; x < 640; ++x) count += near(shot.at(x, y), 255, 255, 255, 0);
    return count;
}

struct ShellCase {
    const char* name = "";
    Shell shell = Shell::X11;
    const char* videoDriver = "";  // as Log.txt names it
};

// The tests that start the game, press keys, look at it and close it, on each shell.
class OnEachShellTest : public WindowTest, public ::testing::WithParamInterface<ShellCase> {
protected:
    OnEachShellTest() : WindowTest(GetParam().shell) {}
};

TEST_P(OnEachShellTest, TheGameOpensItsWindowShowsTheTitleGoesToPlayOnZAndEndsWhenClosed)
{
    game_ = startGame();
    unsigned long window = findWindow();
    ASSERT_NE(window, 0u) << readText(folder_ / "game.txt");
    if (shell_ == Shell::X11) {
        std::string geometry = onDisplay("xdotool getwindowgeometry " + std::to_string(window));
        EXPECT_NE(geometry.find("Geometry: 640x480"), std::string::npos) << geometry;
        EXPECT_NE(geometry.find("Position: 80,60"), std::string::npos) << "centred on 800x600: " << geometry;
    }

    Shot title = waitForScreen(window, showsTitle);
    ASSERT_TRUE(showsTitle(title)) << "no title picture on screen";
    EXPECT_GT(whitePromptPixels(title), 20) << "the prompt is drawn over the title picture";
    // On Wayland, SDL draws a software renderer's frames through GL, as its driver has no window
    // framebuffer of its own.
    if (shell_ == Shell::X11) {
        EXPECT_EQ(glLibrariesIn(game_), "") << "Xvfb has no 60 Hz display and no GPU: no GL driver is worth loading";
    }
    std::string shown = std::string("video driver: ") + GetParam().videoDriver + ", renderer: software, paced by the clock";
    EXPECT_NE(log().find(shown), std::string::npos) << log();

    EXPECT_TRUE(pressZIntoPlay(window)) << "Z did not lead to play";
    closeAndExpectCleanExit(window);
}

// With SDL_AUDIODRIVER unset a machine without a sound card plays silent (one with a card names
// its driver); the dummy driver stands for a sound card, so the mixer path runs too.
TEST_P(OnEachShellTest, TheGameRunsWithOrWithoutAnAudioDevice)
{
    struct Case { const char* audioDriver; const char* logged[2]; };
    const Case cases[] = {{nullptr, {"playing silent", "audio driver: "}}, {"dummy", {"audio driver: dummy", "audio driver: dummy"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.audioDriver != nullptr ? c.audioDriver : "unset");
        std::vector<std::string> env = gameEnvironment();
        if (c.audioDriver != nullptr) env.push_back(std::string("SDL_AUDIODRIVER=") + c.audioDriver);
        std::filesystem::remove(folder_ / "Log.txt");
        game_ = spawn({{kGame}, env, folder_, (folder_ / "game.txt").string()});
        unsigned long window = findWindow();
        ASSERT_NE(window, 0u);
        EXPECT_TRUE(showsTitle(waitForScreen(window, showsTitle)));
        std::string text = log();
        EXPECT_TRUE(text.find(c.logged[0]) != std::string::npos || text.find(c.logged[1]) != std::string::npos) << text;
        closeAndExpectCleanExit(window);
    }
}

const ShellCase kShells[] = {
    {.name = "X11", .shell = Shell::X11, .videoDriver = "x11"},
    {.name = "Wayland", .shell = Shell::Wayland, .videoDriver = "wayland"},
};

INSTANTIATE_TEST_SUITE_P(Shells, OnEachShellTest, ::testing::ValuesIn(kShells), caseName);

TEST_F(WindowTest, AnInactiveWindowStandsStillUntilItHasTheFocusAgain)
{
    game_ = startGame();
    unsigned long window = findWindow();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(showsTitle(waitForScreen(window, showsTitle)));
    ASSERT_TRUE(pressZIntoPlay(window));  // the frame counter now moves

    std::string root = onDisplay("xwininfo -root | awk '/Window id/ {printf $4}'");
    ASSERT_FALSE(root.empty());
    onDisplay("xdotool windowfocus " + root);
    std::this_thread::sleep_for(500ms);
    Shot before = screenshot(window);
    ASSERT_TRUE(whole(before));
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(before.rgb == screenshot(window).rgb) << "the game went on without the focus";

    onDisplay("xdotool windowfocus " + std::to_string(window));
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(before.rgb == screenshot(window).rgb) << "the game did not go on with the focus back";
}

TEST_F(WindowTest, SignalsEndTheGameThroughItsNormalExit)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        game_ = startGame();
        ASSERT_NE(findWindow(), 0u);
        kill(game_, signal);
        std::optional<int> code = waitForExit(game_, 20s);
        game_ = -1;
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0);
        EXPECT_NE(log().find("shut down"), std::string::npos) << log();
    }
}

TEST_F(WindowTest, ASecondCopySaysSoAndFailsWhileTheFirstPlaysOn)
{
    game_ = startGame();
    unsigned long window = findWindow();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(showsTitle(waitForScreen(window, showsTitle)));  // the first copy's start is logged
    pid_t second = startGame("second.txt");
    std::optional<int> code = waitForExit(second, 20s);
    ASSERT_TRUE(code.has_value());
    EXPECT_NE(*code, 0);
    EXPECT_NE(readText(folder_ / "second.txt").find("darkmaze is already running"), std::string::npos);
    std::string text = log();
    EXPECT_NE(text.find("darkmaze is already running"), std::string::npos) << text;
    EXPECT_NE(text.find("video driver"), std::string::npos) << "the running copy's log was lost: " << text;

    EXPECT_EQ(waitpid(game_, nullptr, WNOHANG), 0) << "the first copy ended";
    ASSERT_TRUE(askWindowToClose(display_, window));
    code = waitForExit(game_, 20s);
    game_ = -1;
    EXPECT_EQ(code, std::optional<int>(0));
}

TEST(NoDisplayTest, TheGameSaysWhyAndFails)
{
    ASSERT_EQ(access(kGame.c_str(), X_OK), 0) << kGame;
    const TempDir scratch("nodisplay");
    const fs::path& folder = scratch.path;
    // The data folders, empty: the game writes its Log.txt only in a folder that has them.
    for (const char* name : {"Image", "Music", "パズル"}) fs::create_directory(folder / name);
    std::vector<std::string> env = baseEnvironment();
    env.push_back("XDG_RUNTIME_DIR=" + folder.string());
    env.push_back("DARKMAZE_LOCK_DIR=" + folder.string());
    pid_t game = spawn({{kGame}, env, folder, (folder / "game.txt").string()});
    std::optional<int> code = waitForExit(game, 20s);
    ASSERT_TRUE(code.has_value()) << "the game did not end without a display";
    EXPECT_NE(*code, 0);
    EXPECT_NE(readText(folder / "game.txt").find("darkmaze: cannot open a window: "), std::string::npos)
        << readText(folder / "game.txt");
    EXPECT_NE(readText(folder / "Log.txt").find("cannot open a window"), std::string::npos);
}

}  // namespace
