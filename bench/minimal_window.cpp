// The floor of the windowed figures: the least a program can do for the game's picture. It opens
// a 640x480 window with SDL's default renderer, updates a streaming texture and presents it 60
// times a second, paced by clock_nanosleep to absolute deadlines alone, until it is asked to quit
// (SDL turns SIGTERM into that).
#include <SDL.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr long kPeriodNanoseconds = 1000000000L / 60;

void advance(timespec& deadline)
{
    deadline.tv_nsec += kPeriodNanoseconds;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_nsec -= 1000000000L;
        ++deadline.tv_sec;
    }
}

bool quitAsked()
{
    SDL_Event event;
    bool quit = false;
    while (SDL_PollEvent(&event) != 0) quit = quit || event.type == SDL_QUIT;
    return quit;
}

}  // namespace

int main(int, char**)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window =
        SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer != nullptr ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                                    SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
                                               : nullptr;
    if (texture == nullptr) return 1;
    std::vector<std::uint32_t> pixels(kWidth * kHeight, 0xff204060u);
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    for (std::uint32_t frame = 0; !quitAsked(); ++frame) {
        pixels[frame % pixels.size()] = frame;
        SDL_UpdateTexture(texture, nullptr, pixels.data(), kWidth * static_cast<int>(sizeof(std::uint32_t)));
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        advance(deadline);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
        }
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
