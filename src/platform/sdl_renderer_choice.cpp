#include "sdl_renderer_choice.hpp"

#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace sdl_renderer_choice {

namespace {

bool setTo(const char* value) { return value != nullptr && value[0] != '\0'; }

bool namesSoftwareDriver(const char* gallium)
{
    for (const char* driver : {"llvmpipe", "softpipe", "swr"}) {
        if (std::strcmp(gallium, driver) == 0) return true;
    }
    return false;
}

bool hasGpuDevice()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().starts_with("renderD")) return true;
    }
    return std::filesystem::exists("/dev/nvidiactl", error);
}

bool serverPassesGpu(Display* display)
{
    int opcode = 0, event = 0, error = 0;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        if (XQueryExtension(display, extension, &opcode, &event, &error)) return true;
    }
    return false;
}

// Vsync only where the display really runs at 60 Hz; elsewhere the deadline clock sets the pace.
bool displayRunsAt60Hz(SDL_Window* window)
{
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window);
    return display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate == 60;
}

}  // namespace

bool softwareGl(const GlClues& clues)
{
    if (setTo(clues.alwaysSoftware) && std::strcmp(clues.alwaysSoftware, "0") != 0) return true;
    if (setTo(clues.galliumDriver) && namesSoftwareDriver(clues.galliumDriver)) return true;
    return !clues.gpuDevice || (clues.x11 && !clues.serverPassesGpu);
}

GlClues cluesFor(SDL_Window* window)
{
    GlClues clues;
    clues.alwaysSoftware = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    clues.galliumDriver = std::getenv("GALLIUM_DRIVER");
    clues.gpuDevice = hasGpuDevice();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        clues.x11 = true;
        clues.serverPassesGpu = serverPassesGpu(info.info.x11.display);
    }
    return clues;
}

Uint32 chooseRenderer(SDL_Window* window)
{
    bool at60Hz = displayRunsAt60Hz(window);
    if (setTo(std::getenv("SDL_RENDER_DRIVER"))) return at60Hz ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (at60Hz && !softwareGl(cluesFor(window))) return SDL_RENDERER_PRESENTVSYNC;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_RENDERER_SOFTWARE;
}

}  // namespace sdl_renderer_choice
