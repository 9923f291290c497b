// Which SDL renderer the game's window gets. The accelerated one brings vsync, but with a software
// GL driver (Mesa's llvmpipe on virtual machines, remote desktops, machines without a GPU) making
// it loads LLVM and takes most of a second, while SDL's software renderer starts in about a
// millisecond and costs no more for one 640x480 frame a presentation. So the accelerated renderer
// is asked for only where vsync is wanted, on a display that runs at 60 Hz, and where GL would be
// drawn by the GPU; everywhere else the deadline clock keeps the pace.
#pragma once

#include <SDL.h>

namespace sdl_renderer_choice {

// What tells, without making a GL context, whether GL would be drawn in software.
struct GlClues {
    const char* alwaysSoftware = nullptr;  // LIBGL_ALWAYS_SOFTWARE
    const char* galliumDriver = nullptr;   // GALLIUM_DRIVER
    bool gpuDevice = false;                // a GPU render node (/dev/dri/renderD*) or NVIDIA's /dev/nvidiactl
    bool x11 = false;                      // the window is on an X server
    bool serverPassesGpu = false;          // that server offers DRI3, DRI2 or NVIDIA's GLX
};

// True when Mesa would draw GL in software: asked to, or with no GPU to draw on, or on an X
// server that cannot hand a GPU to its clients (Xvfb, most remote desktops).
bool softwareGl(const GlClues& clues);

// The clues for the window: the environment, the machine's devices, the window's X server.
GlClues cluesFor(SDL_Window* window);

// Chooses the window's renderer; the flags to make it with: SDL_RENDERER_PRESENTVSYNC (SDL then
// tries the accelerated renderers first) on a 60 Hz display where GL is drawn by the GPU, and
// SDL_RENDERER_SOFTWARE elsewhere. For the software one it also has SDL draw straight into the
// window's own framebuffer: SDL otherwise makes a trial GL context to decide whether a GL texture
// should stand in for that framebuffer, which costs what the choice saves. When
// SDL_RENDER_DRIVER names a renderer, SDL's choice stands, with vsync on a 60 Hz display.
Uint32 chooseRenderer(SDL_Window* window);

}  // namespace sdl_renderer_choice
