// How the real game ends: closing its window ends it promptly with code 0 whatever the keys have
// made of the game's state (the title, play, a floor being set up in every frame while Esc is
// held, and the very first frames), and without a Japanese font it plays on without texts and
// says in Log.txt which font it looked for. Everything runs under a private Xvfb display with the
// generated data.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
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

const std::string kGameProgram = std::string(DARKMAZE_BUILD_DIR) + "/src/app/darkmaze";
const fs::path kData = fs::path(DARKMAZE_BUILD_DIR) / "data";

bool toolInstalled(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

std::string fileText(const fs::path& file)
{
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string commandOutput(const std::string& command)
{
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
        pclose(pipe);
    }
    return out;
}

// Starts a program in folder with environment env; stdout and stderr go to output; fd passFd
// of ours becomes its fd 3.
pid_t startProgram(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& folder,
                   const fs::path& output, int passFd = -1)
{
    std::vector<char*> argv, envp;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t pid = fork();
    if (pid != 0) return pid;
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || chdir(folder.c_str()) != 0) _exit(127);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    if (passFd >= 0) dup2(passFd, 3);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
}

// The exit code, or nothing when the process did not end in time (it is then killed).
std::optional<int> exitWithin(pid_t pid, std::chrono::milliseconds limit)
{
    auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(10ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Sends the window manager's close request (WM_DELETE_WINDOW), as a title bar's close button does.
bool requestClose(const std::string& display, unsigned long window)
{
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr) return false;
    auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(x11, "XInternAtom"));
    auto sendEvent = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(x11, "XSendEvent"));
    auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(x11, "XSync"));
    auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
    bool sent = false;
    if (openDisplay != nullptr && internAtom != nullptr && sendEvent != nullptr && sync != nullptr && closeDisplay != nullptr) {
        if (Display* connection = openDisplay(display.c_str())) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = internAtom(connection, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(internAtom(connection, "WM_DELETE_WINDOW", False));
            event.xclient.data.l[1] = CurrentTime;
            sent = sendEvent(connection, window, False, NoEventMask, &event) != 0;
            sync(connection, False);
            closeDisplay(connection);
        }
    }
    dlclose(x11);
    return sent;
}

// A private Xvfb display and a folder whose Image/, Music/ and パズル/ link to the generated data.
class ExitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool"})
            if (!toolInstalled(tool)) GTEST_SKIP() << tool << " is not installed";
        ASSERT_EQ(access(kGameProgram.c_str(), X_OK), 0) << kGameProgram;
        std::string pattern = (fs::temp_directory_path() / "darkmaze-exits-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        for (const char* name : {"Image", "Music", "パズル"}) fs::create_directory_symlink(kData / name, folder_ / name);
        startXvfb();
    }

    void TearDown() override
    {
        if (game_ > 0) exitWithin(game_, 0ms);  // kills a game still running
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            exitWithin(xvfb_, 5s);
        }
        if (!folder_.empty()) fs::remove_all(folder_);
    }

    // Xvfb picks a free display itself and writes its number to fd 3.
    void startXvfb()
    {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        xvfb_ = startProgram({"Xvfb", "-displayfd", "3", "-screen", "0", "800x600x24", "-nolisten", "tcp"}, environment(),
                             folder_, folder_ / "xvfb.txt", fds[1]);
        close(fds[1]);
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&ready, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start: " << fileText(folder_ / "xvfb.txt");
        display_ = ":" + number;
    }

    // Ours, without what picks a display, an audio driver, fonts or the lock's folder.
    std::vector<std::string> environment() const
    {
        const char* dropped[] = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=",
                                 "XDG_RUNTIME_DIR=", "FONTCONFIG_FILE=", "ASAN_OPTIONS="};
        std::vector<std::string> env;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            bool keep = true;
            for (const char* prefix : dropped) keep = keep && std::strncmp(*entry, prefix, std::strlen(prefix)) != 0;
            if (keep) env.emplace_back(*entry);
        }
        if (!display_.empty()) env.push_back("DISPLAY=" + display_);
        env.push_back("XDG_RUNTIME_DIR=" + folder_.string());
        return env;
    }

    // Mesa's software GL driver keeps a few blocks to the end and is unloaded before the leak
    // check runs, so their stacks name no module and no suppression can reach them: the leak
    // check is off for the real window. Our own code's leaks are checked by the replay runs.
    void startGame(std::vector<std::string> extraEnvironment = {})
    {
        std::vector<std::string> env = environment();
        const char* asan = std::getenv("ASAN_OPTIONS");
        env.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") + "detect_leaks=0");
        env.insert(env.end(), extraEnvironment.begin(), extraEnvironment.end());
        game_ = startProgram({kGameProgram}, env, folder_, folder_ / "game.txt");
    }

    std::string x(const std::string& command) const { return commandOutput("DISPLAY=" + display_ + " xdotool " + command + " 2>/dev/null"); }

    // The game's window once it is shown, waiting up to 20 s; 0 when it did not appear. Only a
    // shown one counts: a window that the video setup makes and drops again may share the title.
    unsigned long gameWindow() const
    {
        for (int i = 0; i < 2000; ++i) {
            std::string found = x("search --onlyvisible --name '^darkmaze$'");
            if (!found.empty()) return std::stoul(found);
            std::this_thread::sleep_for(10ms);
        }
        return 0;
    }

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
        ASSERT_TRUE(requestClose(display_, window));
        std::optional<int> code = exitWithin(game_, 20s);
        game_ = -1;
        ASSERT_TRUE(code.has_value()) << "the game did not end within 20 s of its window closing";
        EXPECT_EQ(*code, 0) << fileText(folder_ / "game.txt");
        EXPECT_NE(log().find("shut down"), std::string::npos) << log();
    }

    std::string log() const { return fileText(folder_ / "Log.txt"); }

    // Log.txt once it holds text (the game has looked for its font by then), waiting up to 20 s.
    std::string logOnceWritten(const std::string& text) const
    {
        for (int i = 0; i < 200 && log().find(text) == std::string::npos; ++i) std::this_thread::sleep_for(100ms);
        return log();
    }

    fs::path folder_;
    std::string display_;
    pid_t xvfb_ = -1;
    pid_t game_ = -1;
};

struct CloseCase {
    const char* name;
    std::vector<const char*> keys;  // pressed in turn; the last one is still held at the close
    int waitMs;                     // after the window appears, before the first key
};

class CloseInStateTest : public ExitTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseInStateTest, ClosingTheWindowEndsTheGameWithCodeZero)
{
    const CloseCase& close = GetParam();
    startGame();
    unsigned long window = gameWindow();
    ASSERT_NE(window, 0u) << fileText(folder_ / "game.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(close.waitMs));
    for (std::size_t i = 0; i < close.keys.size(); ++i) press(window, close.keys[i], i + 1 == close.keys.size());
    expectCleanCloseOf(window);
    if (!close.keys.empty()) x(std::string("keyup ") + close.keys.back());
}

const CloseCase kCloseCases[] = {
    {"AtOnce", {}, 0},                        // new game, title music or the title's first frames
    {"OnTheTitle", {}, 1500},
    {"InPlayAfterZ", {"z"}, 1500},
    {"InPlayAfterG", {"g"}, 1500},
    {"WalkingInPlay", {"z", "Left"}, 1500},   // a step under way
    {"WhileEscSetsUpFloors", {"z", "Escape"}, 1500},
    {"GFromTheTitleThenEsc", {"g", "Escape"}, 1500},
    {"SpendingABattery", {"z", "space"}, 1500},
};

std::string closeCaseName(const ::testing::TestParamInfo<CloseCase>& tested) { return tested.param.name; }

INSTANTIATE_TEST_SUITE_P(States, CloseInStateTest, ::testing::ValuesIn(kCloseCases), closeCaseName);

// An empty fontconfig configuration: no font at all to be found.
TEST_F(ExitTest, WithoutAJapaneseFontTheGameRunsWithoutTextsAndLogsWhatItLookedFor)
{
    std::ofstream(folder_ / "fonts.conf") << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig></fontconfig>\n";
    startGame({"FONTCONFIG_FILE=" + (folder_ / "fonts.conf").string()});
    unsigned long window = gameWindow();
    ASSERT_NE(window, 0u) << fileText(folder_ / "game.txt");
    std::string text = logOnceWritten("font");
    press(window, "z");
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(waitpid(game_, nullptr, WNOHANG), 0) << "the game ended without a font: " << fileText(folder_ / "game.txt");
    EXPECT_NE(text.find("no Japanese font found"), std::string::npos) << text;
    EXPECT_NE(text.find("IPAGothic"), std::string::npos) << "the log does not say which font it looked for: " << text;
    expectCleanCloseOf(window);
}

}  // namespace
