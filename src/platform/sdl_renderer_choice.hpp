// Which SDL renderer the game's window gets. Where a GPU draws GL, the accelerated renderer costs
// least and brings vsync. Where GL would be drawn in software (Mesa's llvmpipe on virtual machines,
// remote desktops, X forwarded over SSH, machines without a GPU), making it loads LLVM and takes
// most of a second, while SDL's software renderer starts in about a millisecond and costs no more
// for one 640x480 frame a presentation. The game's pace of 60 presentations a second is kept by
// the deadline clock in every case; vsync is asked for only where presenting on a vertical blank
// cannot break that pace.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sdl_renderer_choice {

enum class Renderer {
    Accelerated,  // SDL's GL (or other GPU) renderer
    Software,     // SDL's software renderer
    AskedFor,     // the one SDL_RENDER_DRIVER names: SDL picks it
};

// What is known of where the window is shown, found without making a GL context.
struct Setting {
    const char* videoDriver = "";          // SDL's video driver: "x11", "wayland", "kmsdrm", ...
    int refreshRate = 0;                   // the display's refresh rate in Hz; 0 when unknown
    const char* xDisplay = nullptr;        // DISPLAY
    bool gpuDevice = false;                // a GPU render node (or NVIDIA's device) opens for reading and writing
    bool serverPassesGpu = false;          // the X server offers DRI3, DRI2 or NVIDIA's GLX
    const char* alwaysSoftware = nullptr;  // LIBGL_ALWAYS_SOFTWARE
    const char* galliumDriver = nullptr;   // GALLIUM_DRIVER
    const char* renderDriver = nullptr;    // SDL_RENDER_DRIVER
};

struct Choice {
    Renderer renderer = Renderer::Software;
    bool vsync = false;  // ask the accelerated renderer for vsync
    std::string why;     // for Log.txt
};

// The renderer for a setting: with a GPU the accelerated one, whatever the refresh rate; without
// one the software one; SDL's own pick when SDL_RENDER_DRIVER names one.
Choice choose(const Setting& setting);

// True when presenting on every vertical blank keeps 60 presentations a second: the refresh rate
// is a whole multiple of 60 Hz.
bool vsyncKeepsPace(int refreshRate);

// True when DISPLAY names an X server on this machine, reached through a local socket (":0",
// "unix:0", a socket's path); false for one reached over TCP, as SSH's forwarding ("localhost:10")
// and other hosts are.
bool localXDisplay(const char* display);

// True when SDL's video driver has a window framebuffer of its own that the software renderer can
// draw straight into (x11, offscreen, dummy); Wayland and KMSDRM have none.
bool ownFramebuffer(const char* videoDriver);

// True when a render node (renderD*) in the folder is a character device that opens for reading
// and writing.
bool renderNodeOpens(const std::filesystem::path& folder);

// The setting of the window: SDL's driver and display mode, the environment, the machine's GPU
// devices and the window's X server.
Setting settingOf(SDL_Window* window);

// What makeRenderer made: the renderer (null when neither kind could be made), the flags it was
// asked for with, its kind, and the lines for Log.txt that say what was chosen, why, and what
// failed on the way.
struct Made {
    SDL_Renderer* renderer = nullptr;
    Uint32 flags = 0;
    Renderer kind = Renderer::Software;
    std::vector<std::string> notes;
};

// Makes the chosen renderer for the window; when it cannot be made (SDL's software renderer on a
// driver whose window needs GL behind it, GL that fails to start), the other of the accelerated
// and the software one, so that the window opens wherever SDL can open one. A renderer that
// SDL_RENDER_DRIVER names is SDL's to make or not.
Made makeRenderer(SDL_Window* window, const Choice& choice, const Setting& setting);

// The renderer's name for Log.txt.
const char* nameOf(Renderer renderer);

}  // namespace sdl_renderer_choice
