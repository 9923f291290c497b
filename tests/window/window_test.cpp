// The real game in a real window: darkmaze started under a private Xvfb display, driven with
// xdotool, looked at through screenshots, and ended by closing its window or by a signal. Also
// the start without a display, which needs no X server at all.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Last: its macros (Bool, Status, None) would trip the headers above.
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kGame = std::string(DARKMAZE_BUILD_DIR) + "/src/app/darkmaze";

// The title picture the test gives the game: one flat colour, which JPEG keeps nearly exact.
constexpr std::uint8_t kTitleRed = 40, kTitleGreen = 90, kTitleBlue = 200;

bool onPath(const std::string& tool)
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        if (access((folders.substr(start, end - start) + "/" + tool).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

std::string readText(const fs::path& file)
{
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Our environment without anything that picks a display, an audio driver or the lock's folder.
// In a sanitizer build the game's leak check is left out: the X, GL and audio drivers it loads
// keep memory to the end (our own code is leak-checked headless, without them).
std::vector<std::string> baseEnvironment()
{
    const char* dropped[] = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=",
                             "XDG_RUNTIME_DIR=", "ASAN_OPTIONS="};
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool keep = true;
        for (const char* prefix : dropped) keep = keep && std::strncmp(*entry, prefix, std::strlen(prefix)) != 0;
        if (keep) env.emplace_back(*entry);
    }
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr && asan[0] != '\0' ? std::string(asan) + ":" : "") +
                  "detect_leaks=0");
    return env;
}

struct Spawn {
    std::vector<std::string> args;
    std::vector<std::string> env;
    fs::path folder = ".";
    std::string output;    // file for stdout and stderr; empty: /dev/null
    int passFd = -1;       // handed to the child as fd 3
};

pid_t spawn(const Spawn& what)
{
    std::vector<char*> argv;
    for (const std::string& arg : what.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : what.env) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    pid_t pid = fork();
    if (pid != 0) return pid;
    int out = open(what.output.empty() ? "/dev/null" : what.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || chdir(what.folder.c_str()) != 0) _exit(127);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    if (what.passFd >= 0) dup2(what.passFd, 3);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
}

// The exit code, or nothing when the process did not end in time (it is then killed).
std::optional<int> waitForExit(pid_t pid, std::chrono::milliseconds limit)
{
    auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(20ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs a shell command; its standard output.
std::string capture(const std::string& command)
{
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
        pclose(pipe);
    }
    return out;
}

// Asks the window to close the way a window manager's close button does (WM_DELETE_WINDOW).
// libX11 is opened here rather than linked, since nothing else in the tests needs it.
bool askWindowToClose(const std::string& display, unsigned long window)
{
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr) return false;
    auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(x11, "XInternAtom"));
    auto sendEvent = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(x11, "XSendEvent"));
    auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(x11, "XSync"));
    auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
    Display* connection = openDisplay != nullptr ? openDisplay(display.c_str()) : nullptr;
    bool sent = false;
    if (connection != nullptr && internAtom != nullptr && sendEvent != nullptr && sync != nullptr) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = internAtom(connection, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(internAtom(connection, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        sent = sendEvent(connection, window, False, NoEventMask, &event) != 0;
        sync(connection, False);
    }
    if (connection != nullptr && closeDisplay != nullptr) closeDisplay(connection);
    dlclose(x11);
    return sent;
}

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

bool showsTitle(const Shot& shot) { return near(shot.at(100, 100), kTitleRed, kTitleGreen, kTitleBlue, 8); }
// The cyan panel at the right of the play screen.
bool showsPlay(const Shot& shot) { return near(shot.at(630, 250), 0, 255, 255, 0); }

// A private X server and a working folder with a minimal data set for the game.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "import", "xwininfo"}) {
            if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed";
        }
        ASSERT_EQ(access(kGame.c_str(), X_OK), 0) << kGame;
        std::string pattern = (fs::temp_directory_path() / "darkmaze-window-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        writeTitlePicture();
        startXvfb();
    }

    void TearDown() override
    {
        if (game_ > 0) {
            kill(game_, SIGKILL);
            waitpid(game_, nullptr, 0);
        }
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            waitForExit(xvfb_, 5s);
        }
        if (!folder_.empty()) fs::remove_all(folder_);
    }

    void writeTitlePicture()
    {
        fs::create_directories(folder_ / "Image");
        SDL_Surface* title = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_NE(title, nullptr);
        SDL_FillRect(title, nullptr, SDL_MapRGB(title->format, kTitleRed, kTitleGreen, kTitleBlue));
        std::string path = (folder_ / "Image" / "タイトル.jpg").string();
        ASSERT_EQ(IMG_SaveJPG(title, path.c_str(), 95), 0) << SDL_GetError();
        SDL_FreeSurface(title);
    }

    // Xvfb picks a free display itself and writes its number to fd 3.
    void startXvfb()
    {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        xvfb_ = spawn({{"/usr/bin/env", "Xvfb", "-displayfd", "3", "-screen", "0", "800x600x24", "-nolisten", "tcp"},
                       baseEnvironment(), folder_, (folder_ / "xvfb.txt").string(), fds[1]});
        close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start: " << readText(folder_ / "xvfb.txt");
        display_ = ":" + number;
    }

    std::vector<std::string> gameEnvironment() const
    {
        std::vector<std::string> env = baseEnvironment();
        env.push_back("DISPLAY=" + display_);
        env.push_back("XDG_RUNTIME_DIR=" + folder_.string());
        return env;
    }

    pid_t startGame(const std::string& output = "game.txt")
    {
        return spawn({{kGame}, gameEnvironment(), folder_, (folder_ / output).string()});
    }

    // Runs an X tool on our display; none may take longer than 10 s.
    std::string onDisplay(const std::string& command) const
    {
        return capture("DISPLAY=" + display_ + " timeout 10 " + command + " 2>/dev/null");
    }

    // The game's window (by its exact title), waiting up to 20 s for it to appear; 0 when it did not.
    unsigned long findWindow() const
    {
        auto until = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < until) {
            std::string found = onDisplay("xdotool search --onlyvisible --name '^darkmaze$'");
            if (!found.empty()) return std::stoul(found);
            std::this_thread::sleep_for(50ms);
        }
        return 0;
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
        while (!(shot.width == 640 && shot.height == 480 && seen(shot)) && std::chrono::steady_clock::now() < until) {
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

    std::string log() const { return readText(folder_ / "Log.txt"); }

    fs::path folder_;
    std::string display_;
    pid_t xvfb_ = -1;
    pid_t game_ = -1;
};

// Pure white pixels in the box of the prompt at the bottom right: text without smoothing.
int whitePromptPixels(const Shot& shot)
{
    int count = 0;
    for (int y = 460; y < 480; ++y)
        for (int x = 520; x < 640; ++x) count += near(shot.at(x, y), 255, 255, 255, 0);
    return count;
}

TEST_F(WindowTest, TheGameOpensItsWindowShowsTheTitleGoesToPlayOnZAndEndsWhenClosed)
{
    game_ = startGame();
    unsigned long window = findWindow();
    ASSERT_NE(window, 0u) << readText(folder_ / "game.txt");
    std::string geometry = onDisplay("xdotool getwindowgeometry " + std::to_string(window));
    EXPECT_NE(geometry.find("Geometry: 640x480"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Position: 80,60"), std::string::npos) << "centred on 800x600: " << geometry;

    Shot title = waitForScreen(window, showsTitle);
    ASSERT_TRUE(title.width == 640 && showsTitle(title)) << "no title picture on screen";
    EXPECT_GT(whitePromptPixels(title), 20) << "the prompt is drawn over the title picture";

    EXPECT_TRUE(pressZIntoPlay(window)) << "Z did not lead to play";

    ASSERT_TRUE(askWindowToClose(display_, window));
    std::optional<int> code = waitForExit(game_, 20s);
    game_ = -1;
    ASSERT_TRUE(code.has_value()) << "the game did not end after its window was closed";
    EXPECT_EQ(*code, 0) << readText(folder_ / "game.txt");
    EXPECT_NE(log().find("shut down"), std::string::npos) << log();
}

// With SDL_AUDIODRIVER unset a machine without a sound card plays silent (one with a card names
// its driver); the dummy driver stands for a sound card, so the mixer path runs too.
TEST_F(WindowTest, TheGameRunsWithOrWithoutAnAudioDevice)
{
    struct Case { const char* audioDriver; const char* logged[2]; };
    const Case cases[] = {{nullptr, {"playing silent", "audio driver: "}}, {"dummy", {"audio driver: dummy", "audio driver: dummy"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.audioDriver != nullptr ? c.audioDriver : "unset");
        std::vector<std::string> env = gameEnvironment();
        if (c.audioDriver != nullptr) env.push_back(std::string("SDL_AUDIODRIVER=") + c.audioDriver);
        game_ = spawn({{kGame}, env, folder_, (folder_ / "game.txt").string()});
        unsigned long window = findWindow();
        ASSERT_NE(window, 0u);
        EXPECT_TRUE(showsTitle(waitForScreen(window, showsTitle)));
        std::string text = log();
        EXPECT_TRUE(text.find(c.logged[0]) != std::string::npos || text.find(c.logged[1]) != std::string::npos) << text;
        ASSERT_TRUE(askWindowToClose(display_, window));
        EXPECT_EQ(waitForExit(game_, 20s), std::optional<int>(0));
        game_ = -1;
    }
}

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
    std::string pattern = (fs::temp_directory_path() / "darkmaze-nodisplay-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path folder = pattern;
    std::vector<std::string> env = baseEnvironment();
    env.push_back("XDG_RUNTIME_DIR=" + folder.string());
    pid_t game = spawn({{kGame}, env, folder, (folder / "game.txt").string()});
    std::optional<int> code = waitForExit(game, 20s);
    ASSERT_TRUE(code.has_value()) << "the game did not end without a display";
    EXPECT_NE(*code, 0);
    EXPECT_NE(readText(folder / "game.txt").find("darkmaze: cannot open a window: "), std::string::npos)
        << readText(folder / "game.txt");
    EXPECT_NE(readText(folder / "Log.txt").find("cannot open a window"), std::string::npos);
    fs::remove_all(folder);
}

}  // namespace
