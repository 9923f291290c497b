#include "x_session.hpp"

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "private_xvfb.hpp"

// Last: its macros (Bool, Status, None) would trip the headers above.
#include <X11/Xlib.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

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

std::vector<std::string> baseEnvironment()
{
    const char* dropped[] = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=",
                             "XDG_RUNTIME_DIR=", "DARKMAZE_LOCK_DIR=", "FONTCONFIG_FILE=", "ASAN_OPTIONS="};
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

namespace {

// weston's socket, in the test's folder (its XDG_RUNTIME_DIR).
constexpr const char* kWestonSocket = "wayland-darkmaze";

bool xFailed = false;

// Xlib's own handler ends the process on an error, such as a window that is gone.
int noteXError(Display*, XErrorEvent*)
{
    xFailed = true;
    return 0;
}

}  // namespace

// libX11 is opened here rather than linked, since nothing else in the tests needs it.
bool askWindowToClose(const std::string& display, unsigned long window)
{
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr) return false;
    using ErrorHandler = int (*)(Display*, XErrorEvent*);
    auto setErrorHandler = reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(dlsym(x11, "XSetErrorHandler"));
    auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(x11, "XInternAtom"));
    auto sendEvent = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(x11, "XSendEvent"));
    auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(x11, "XSync"));
    auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
    bool sent = false;
    if (setErrorHandler != nullptr && openDisplay != nullptr && internAtom != nullptr && sendEvent != nullptr &&
        sync != nullptr && closeDisplay != nullptr) {
        ErrorHandler before = setErrorHandler(noteXError);
        xFailed = false;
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
            sent = sent && !xFailed;
            closeDisplay(connection);
        }
        setErrorHandler(before);
    }
    dlclose(x11);
    return sent;
}

XSessionTest::XSessionTest(std::initializer_list<const char*> tools, const std::string& purpose, Shell shell)
    : shell_(shell), tools_(tools), purpose_(purpose)
{
    if (shell_ == Shell::Wayland) tools_.push_back("weston");
}

void XSessionTest::SetUp()
{
    for (const char* tool : tools_) {
        if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    ASSERT_EQ(access(kGame.c_str(), X_OK), 0) << kGame;
    folder_ = makeScratchFolder(purpose_);
    startXvfb();
    if (!HasFatalFailure() && shell_ == Shell::Wayland) startWeston();
}

void XSessionTest::TearDown()
{
    if (game_ > 0) waitForExit(game_, 0ms);  // kills a game still running
    if (HasFailure()) reportWhatWasSaid();
    if (weston_ > 0) {
        kill(weston_, SIGTERM);
        waitForExit(weston_, 5s);
    }
    if (xvfb_ > 0) {
        kill(xvfb_, SIGTERM);
        waitForExit(xvfb_, 5s);
    }
    if (!folder_.empty()) fs::remove_all(folder_);
}

void XSessionTest::startXvfb()
{
    std::string display = startPrivateXvfb(folder_, baseEnvironment(), xvfb_);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start: " << readText(folder_ / "xvfb.txt");
    display_ = display;
}

// weston's X11 backend: its headless one crashes SDL 2.26 inside SDL_Init. Kiosk-shell shows the
// game's window whole at the output's top left corner, so on an output of the window's size the
// game fills weston's window exactly; pixman draws without loading a GL driver.
void XSessionTest::startWeston()
{
    std::vector<std::string> env = baseEnvironment();
    env.push_back("DISPLAY=" + display_);
    env.push_back("XDG_RUNTIME_DIR=" + folder_.string());
    weston_ = spawn({{"weston", "--backend=x11-backend.so", "--shell=kiosk-shell.so", "--use-pixman", "--no-config",
                      "--idle-time=0", "--width=640", "--height=480", std::string("--socket=") + kWestonSocket},
                     env, folder_, (folder_ / "weston.txt").string()});
    // A client that connects once the socket is there is served when weston's loop starts, with
    // its shell loaded by then. The bound is far above weston's start on a loaded machine.
    auto until = std::chrono::steady_clock::now() + 20s;
    while (!fs::exists(folder_ / kWestonSocket) && std::chrono::steady_clock::now() < until) {
        ASSERT_EQ(waitpid(weston_, nullptr, WNOHANG), 0) << "weston ended: " << readText(folder_ / "weston.txt");
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(fs::exists(folder_ / kWestonSocket)) << "weston did not start: " << readText(folder_ / "weston.txt");
}

// The lock gets a folder of this test's own through DARKMAZE_LOCK_DIR; XDG_RUNTIME_DIR holds
// weston's socket.
std::vector<std::string> XSessionTest::gameEnvironment() const
{
    std::vector<std::string> env = baseEnvironment();
    env.push_back("DISPLAY=" + display_);
    env.push_back("XDG_RUNTIME_DIR=" + folder_.string());
    env.push_back("DARKMAZE_LOCK_DIR=" + folder_.string());
    if (shell_ == Shell::Wayland) {
        env.push_back(std::string("WAYLAND_DISPLAY=") + kWestonSocket);
        env.push_back("SDL_VIDEODRIVER=wayland");
    }
    return env;
}

std::string XSessionTest::onDisplay(const std::string& command) const
{
    return capture("DISPLAY=" + display_ + " timeout 10 " + command + " 2>/dev/null");
}

unsigned long XSessionTest::findWindow() const
{
    bool wayland = shell_ == Shell::Wayland;
    auto until = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < until) {
        bool shown = !wayland || log().find("video driver: ") != std::string::npos;
        std::string found = shown ? onDisplay(wayland ? "xdotool search --onlyvisible --class '^Weston Compositor$'"
                                                      : "xdotool search --onlyvisible --name '^darkmaze$'")
                                  : "";
        if (!found.empty()) return std::stoul(found);
        std::this_thread::sleep_for(50ms);
    }
    return 0;
}

// A failure may be the X server's as well as the game's: whether the server still ran, and what
// each said.
void XSessionTest::reportWhatWasSaid()
{
    std::printf("game output:\n%s\nLog.txt:\n%s\n", readText(folder_ / "game.txt").c_str(), log().c_str());
    int status = 0;
    if (xvfb_ > 0 && waitpid(xvfb_, &status, WNOHANG) == xvfb_) {
        std::printf("Xvfb had ended (status %d)\n", status);
        xvfb_ = -1;
    }
    std::printf("Xvfb output:\n%s\n", readText(folder_ / "xvfb.txt").c_str());
    if (shell_ == Shell::Wayland) {
        if (weston_ > 0 && waitpid(weston_, &status, WNOHANG) == weston_) {
            std::printf("weston had ended (status %d)\n", status);
            weston_ = -1;
        }
        std::printf("weston output:\n%s\n", readText(folder_ / "weston.txt").c_str());
    }
}

std::string XSessionTest::log() const { return readText(folder_ / "Log.txt"); }
