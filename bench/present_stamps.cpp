// Preloaded into a windowed program by window_bench: after each SDL_RenderPresent or
// SDL_UpdateWindowSurface it writes the monotonic time of the presentation, 8 bytes of
// nanoseconds, to the file descriptor named by PRESENT_STAMPS_FD. Without that variable it
// only passes the calls on.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

struct SDL_Renderer;
struct SDL_Window;

namespace {

int stampsFd()
{
    static const int fd = [] {
        const char* named = std::getenv("PRESENT_STAMPS_FD");
        return named != nullptr ? std::atoi(named) : -1;
    }();
    return fd;
}

void stamp()
{
    if (stampsFd() < 0) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::int64_t nanoseconds = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    if (write(stampsFd(), &nanoseconds, sizeof nanoseconds) != sizeof nanoseconds) return;
}

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer)
{
    static const auto real = next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    real(renderer);
    stamp();
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window)
{
    static const auto real = next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    int result = real(window);
    stamp();
    return result;
}
