// The SDL backend: the game's window, the presentation of the back buffer at a steady 60 a
// second, window messages, the keyboard, start and stop.
#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "kit.hpp"
#include "kit_core.hpp"
#include "sdl_pace.hpp"
#include "sdl_renderer_choice.hpp"
#include "sdl_sound.hpp"
#include "single_instance.hpp"

namespace {

bool running = false;
bool closed = false;
bool sdlStarted = false;
SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* screen = nullptr;
bool vsync = false;
long long presentations = 0;

volatile std::sig_atomic_t stopAsked = 0;
// SIGHUP comes when the terminal the game was started from is closed.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previousActions[std::size(kStopSignals)] {};
bool caught[std::size(kStopSignals)] {};

void onStopSignal(int) { stopAsked = 1; }

// The stop signals close the window, so the game ends through its normal exit; a second one
// ends the process at once, should that exit hang. A signal ignored at start (nohup, a shell's
// background job) stays ignored, as its starter asked.
void catchStopSignals()
{
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        caught[i] = sigaction(kStopSignals[i], nullptr, &previousActions[i]) == 0 &&
                    previousActions[i].sa_handler != SIG_IGN &&
                    sigaction(kStopSignals[i], &action, nullptr) == 0;
    }
}

void restoreStopSignals()
{
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        if (caught[i]) sigaction(kStopSignals[i], &previousActions[i], nullptr);
        caught[i] = false;
    }
}

// The game's reason to stop, on stderr and in Log.txt.
void reportFailure(const char* what, const char* detail)
{
    std::fprintf(stderr, "darkmaze: %s: %s\n", what, detail);
    kitcore::logLine("%s: %s", what, detail);
}

// The window is shown only once its renderer stands: making an accelerated renderer may replace
// the window with one made for it, and a player should not see a first window come and go.
bool createWindow()
{
    window = SDL_CreateWindow("darkmaze", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth,
                              kScreenHeight, SDL_WINDOW_HIDDEN);
    if (window == nullptr) return false;
    sdl_renderer_choice::Setting setting = sdl_renderer_choice::settingOf(window);
    sdl_renderer_choice::Made made = sdl_renderer_choice::makeRenderer(window, sdl_renderer_choice::choose(setting), setting);
    for (const std::string& note : made.notes) kitcore::logLine("%s", note.c_str());
    renderer = made.renderer;
    if (renderer == nullptr) return false;
    // SDL's software renderer claims vsync whatever it was asked; it never waits for a display.
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    vsync = (made.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 &&
            (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    screen = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                               kScreenHeight);
    if (screen == nullptr) return false;
    SDL_SetTextureBlendMode(screen, SDL_BLENDMODE_NONE);
    SDL_ShowWindow(window);
    if (vsync) {
        kitcore::logLine("video driver: %s, renderer: %s, vsync at %d Hz", SDL_GetCurrentVideoDriver(), info.name,
                         setting.refreshRate);
    } else {
        kitcore::logLine("video driver: %s, renderer: %s, paced by the clock", SDL_GetCurrentVideoDriver(), info.name);
    }
    return true;
}

void destroyWindow()
{
    if (screen != nullptr) SDL_DestroyTexture(screen);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    screen = nullptr;
    renderer = nullptr;
    window = nullptr;
}

std::uint64_t millisecondsNow()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// Takes the lock, or says why the game does not start, on stderr and at the end of a Log.txt
// that another copy may be writing.
bool claimTheLock()
{
    std::string problem;
    switch (single_instance::claim(problem)) {
    case single_instance::Claim::Ours: return true;
    case single_instance::Claim::HeldByAnother:
        std::fprintf(stderr, "darkmaze is already running\n");
        kitcore::addToRunningLog("darkmaze is already running");
        return false;
    case single_instance::Claim::Unsafe: break;
    }
    std::fprintf(stderr, "darkmaze: not starting: no safe lock file: %s\n", problem.c_str());
    kitcore::addToRunningLog("not starting: no safe lock file: " + problem);
    return false;
}

// Without a display SDL falls back to drivers that show nothing; unless asked for by
// SDL_VIDEODRIVER, that is no window for a player.
bool showsNothing(const char* driver)
{
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && asked[0] != '\0') return false;
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

bool startSdl()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    sdlStarted = true;
    if (showsNothing(SDL_GetCurrentVideoDriver())) {
        SDL_SetError("no display found");
        return false;
    }
    return createWindow();
}

void shutDown()
{
    if (running && screen != nullptr) {
        double seconds = presentations > 0 ? sdl_pace::secondsSinceStart() : 0;
        kitcore::logLine("presented %lld frames in %.3f s", presentations, seconds);
    }
    sdl_sound::end();
    kitcore::releaseGraphics();
    kitcore::closeAllFiles();
    destroyWindow();
    if (sdlStarted) SDL_Quit();
    sdlStarted = false;
    if (running) {
        restoreStopSignals();
        kitcore::logLine("shut down");
    }
    running = false;
    kitcore::closeLog();
    single_instance::release();
}

bool isActive()
{
    Uint32 flags = SDL_GetWindowFlags(window);
    return (flags & SDL_WINDOW_INPUT_FOCUS) != 0 && (flags & SDL_WINDOW_MINIMIZED) == 0;
}

void handle(const SDL_Event& event)
{
    if (event.type == SDL_QUIT) closed = true;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
}

void pumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle(event);
    if (stopAsked != 0) closed = true;
}

// While the window is inactive the game stands still here; a signal is noticed within 100 ms.
void waitWhileInactive()
{
    SDL_Event event;
    while (!closed && !isActive()) {
        if (SDL_WaitEventTimeout(&event, 100) != 0) handle(event);
        pumpEvents();
    }
}

SDL_Scancode scancodeOf(int keyCode)
{
    switch (keyCode) {
    case kKeyEscape: return SDL_SCANCODE_ESCAPE;
    case kKeyG: return SDL_SCANCODE_G;
    case kKeyZ: return SDL_SCANCODE_Z;
    case kKeySpace: return SDL_SCANCODE_SPACE;
    case kKeyUp: return SDL_SCANCODE_UP;
    case kKeyLeft: return SDL_SCANCODE_LEFT;
    case kKeyRight: return SDL_SCANCODE_RIGHT;
    case kKeyDown: return SDL_SCANCODE_DOWN;
    default: return SDL_SCANCODE_UNKNOWN;
    }
}

}  // namespace

namespace kitcore {

// Only the headless backend keeps a list of calls.
void recordCall(const char*, const char*, int) {}

}  // namespace kitcore

int initKit()
{
    if (running) return 0;
    stopAsked = 0;
    closed = false;
    presentations = 0;
    // From the start: a signal while starting still ends the game cleanly.
    catchStopSignals();
    if (!claimTheLock()) {
        restoreStopSignals();
        return -1;
    }
    kitcore::openLog();
    running = true;
    if (!startSdl()) {
        reportFailure("cannot open a window", SDL_GetError());
        shutDown();
        return -1;
    }
    kitcore::seedRandom(millisecondsNow());
    kitcore::startText();
    sdl_sound::start();
    return 0;
}

int endKit()
{
    shutDown();
    return 0;
}

int presentFrame()
{
    if (!running || closed || stopAsked != 0) return -1;
    // The pace counts from the first presentation: the loading before it is no late frame.
    if (presentations == 0) sdl_pace::start(vsync);
    SDL_UpdateTexture(screen, nullptr, kitcore::pixels(), kScreenWidth * static_cast<int>(sizeof(std::uint32_t)));
    SDL_RenderCopy(renderer, screen, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    ++presentations;
    sdl_pace::waitForDeadline();
    return 0;
}

int processMessages()
{
    if (!running) return -1;
    pumpEvents();
    waitWhileInactive();
    return closed ? -1 : 0;
}

int isKeyDown(int keyCode)
{
    SDL_Scancode scancode = scancodeOf(keyCode);
    if (!running || scancode == SDL_SCANCODE_UNKNOWN) return 0;
    return SDL_GetKeyboardState(nullptr)[scancode] != 0 ? 1 : 0;
}
