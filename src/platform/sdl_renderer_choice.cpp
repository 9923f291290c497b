#include "sdl_renderer_choice.hpp"

#include <SDL_syswm.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace sdl_renderer_choice {

namespace {

bool setTo(const char* value) { return value != nullptr && value[0] != '\0'; }

bool is(const char* value, const char* wanted) { return value != nullptr && std::strcmp(value, wanted) == 0; }

bool namesSoftwareDriver(const char* gallium)
{
    for (const char* driver : {"llvmpipe", "softpipe", "swr"}) {
        if (is(gallium, driver)) return true;
    }
    return false;
}

// The kind is checked before the open, so nothing but a character device is ever opened, and
// again on the opened descriptor. A render node opened and closed has no effect of its own.
bool opensForReadingAndWriting(const std::filesystem::path& device)
{
    struct stat status {};
    if (stat(device.c_str(), &status) != 0 || !S_ISCHR(status.st_mode)) return false;
    int fd = open(device.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    bool opened = fstat(fd, &status) == 0 && S_ISCHR(status.st_mode);
    close(fd);
    return opened;
}

bool serverPassesGpu(Display* display)
{
    int opcode = 0, event = 0, error = 0;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        if (XQueryExtension(display, extension, &opcode, &event, &error)) return true;
    }
    return false;
}

// Why GL would not be drawn by a GPU here; empty when it would.
std::string withoutGpu(const Setting& setting)
{
    if (setTo(setting.alwaysSoftware) && !is(setting.alwaysSoftware, "0")) return "LIBGL_ALWAYS_SOFTWARE asks for software GL";
    if (namesSoftwareDriver(setting.galliumDriver)) return "GALLIUM_DRIVER names a software GL driver";
    if (is(setting.videoDriver, "dummy")) return "the dummy video driver shows nothing";
    if (!setting.gpuDevice) return "no GPU render node opens for reading and writing";
    if (is(setting.videoDriver, "x11")) {
        // Over SSH's forwarding the server that answers is the viewer's: its DRI says nothing of here.
        if (!localXDisplay(setting.xDisplay)) return "the X server is not reached through a local socket";
        if (!setting.serverPassesGpu) return "the X server offers no DRI3, DRI2 or NVIDIA GLX";
    }
    return "";
}

// The flags to make the renderer with. For the software renderer on a driver with a framebuffer of
// its own, it also has SDL draw straight into that framebuffer: SDL otherwise makes a trial GL
// context to decide whether a GL texture should stand in for it, which costs what the choice saves.
Uint32 prepare(Renderer renderer, bool vsync, const char* videoDriver)
{
    Uint32 vsyncFlag = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    switch (renderer) {
    case Renderer::Accelerated: return SDL_RENDERER_ACCELERATED | vsyncFlag;
    case Renderer::AskedFor: return vsyncFlag;
    case Renderer::Software: break;
    }
    if (ownFramebuffer(videoDriver)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_RENDERER_SOFTWARE;
}

}  // namespace

// Vsync at a refresh rate of k x 60 Hz: a vsynced presentation waits at most one refresh, 1/(60k)
// s, which is at most the half frame by which the pace's clock lets a vsynced presentation come
// early (it sleeps to half a frame before each deadline, then the presentation waits for the next
// vertical blank). So each presentation lands on the first vertical blank after its sleep, the
// sleeps are 1/60 s apart and so are those blanks: 60 a second, each picture shown for exactly k
// refreshes, and no tearing. At any other rate (75, 144 Hz) the blanks do not fall 1/60 s apart:
// the pictures would be shown for uneven numbers of refreshes (at 144 Hz two, then three), a
// judder; there the clock alone paces, without vsync.
bool vsyncKeepsPace(int refreshRate) { return refreshRate > 0 && refreshRate % 60 == 0; }

// DISPLAY is [protocol/][host]:number[.screen]: a local socket when the host is empty or "unix",
// the protocol "unix", or the whole is a socket's path; TCP (and DECnet's "host::0") otherwise.
bool localXDisplay(const char* display)
{
    if (!setTo(display)) return false;
    std::string_view name(display);
    if (name.front() == '/') return true;
    std::size_t colon = name.rfind(':');
    if (colon == std::string_view::npos || colon + 1 == name.size()) return false;
    std::string_view where = name.substr(0, colon);
    if (!where.empty() && where.back() == ':') return false;
    std::size_t slash = where.rfind('/');
    if (slash != std::string_view::npos) return where.substr(0, slash) == "unix";
    return where.empty() || where == "unix";
}

// Found by trying SDL 2.26: with SDL_HINT_FRAMEBUFFER_ACCELERATION at 0, its software renderer is
// made on x11, offscreen and dummy, and cannot be made on wayland ("Couldn't find matching render
// driver"); kmsdrm, like wayland, gives SDL no window framebuffer of its own.
bool ownFramebuffer(const char* videoDriver)
{
    return is(videoDriver, "x11") || is(videoDriver, "offscreen") || is(videoDriver, "dummy");
}

bool renderNodeOpens(const std::filesystem::path& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().filename().string().starts_with("renderD") && opensForReadingAndWriting(entry.path())) return true;
    }
    return false;
}

Choice choose(const Setting& setting)
{
    bool vsync = vsyncKeepsPace(setting.refreshRate);
    if (setTo(setting.renderDriver)) return {Renderer::AskedFor, vsync, std::string("SDL_RENDER_DRIVER is ") + setting.renderDriver};
    std::string why = withoutGpu(setting);
    if (!why.empty()) return {Renderer::Software, false, why};
    return {Renderer::Accelerated, vsync, "GL is drawn by a GPU"};
}

Setting settingOf(SDL_Window* window)
{
    Setting setting;
    const char* driver = SDL_GetCurrentVideoDriver();
    setting.videoDriver = driver != nullptr ? driver : "";
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) setting.refreshRate = mode.refresh_rate;
    setting.xDisplay = std::getenv("DISPLAY");
    setting.alwaysSoftware = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    setting.galliumDriver = std::getenv("GALLIUM_DRIVER");
    setting.renderDriver = std::getenv("SDL_RENDER_DRIVER");
    setting.gpuDevice = renderNodeOpens("/dev/dri") || opensForReadingAndWriting("/dev/nvidiactl");
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        setting.serverPassesGpu = serverPassesGpu(info.info.x11.display);
    }
    return setting;
}

Made makeRenderer(SDL_Window* window, const Choice& choice, const Setting& setting)
{
    Made made;
    made.kind = choice.renderer;
    made.notes.push_back(std::string("renderer chosen: ") + nameOf(choice.renderer) + " (" + choice.why + ")");
    made.flags = prepare(choice.renderer, choice.vsync, setting.videoDriver);
    made.renderer = SDL_CreateRenderer(window, -1, made.flags);
    if (made.renderer != nullptr || choice.renderer == Renderer::AskedFor) return made;
    made.kind = choice.renderer == Renderer::Software ? Renderer::Accelerated : Renderer::Software;
    made.notes.push_back(std::string("the ") + nameOf(choice.renderer) + " renderer could not be made (" + SDL_GetError() +
                         "): trying the " + nameOf(made.kind) + " one");
    made.flags = prepare(made.kind, vsyncKeepsPace(setting.refreshRate), setting.videoDriver);
    made.renderer = SDL_CreateRenderer(window, -1, made.flags);
    return made;
}

const char* nameOf(Renderer renderer)
{
    switch (renderer) {
    case Renderer::Accelerated: return "accelerated";
    case Renderer::Software: return "software";
    case Renderer::AskedFor: return "the one SDL_RENDER_DRIVER names";
    }
    return "";
}

}  // namespace sdl_renderer_choice
