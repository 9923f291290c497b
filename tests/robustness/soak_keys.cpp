#include "soak_keys.hpp"

#include <random>

namespace {

const char* const kArrows[] = {"Up", "Down", "Left", "Right"};

// Mostly walking, so that the run spends its time in play; Z and Space often enough to leave
// the title, the clear, game-over and credits screens; G and Esc now and then.
std::string randomKeys(std::mt19937& generator)
{
    std::uniform_int_distribution<int> percent(0, 99), arrow(0, 3);
    int roll = percent(generator);
    std::string keys;
    if (roll < 72) {
        keys = kArrows[arrow(generator)];
        if (percent(generator) < 15) keys += std::string(" ") + kArrows[arrow(generator)];
        if (percent(generator) < 5) keys += " Space";
    } else if (roll < 80) {
        keys = "Z";
    } else if (roll < 86) {
        keys = "Space";
    } else if (roll < 89) {
        keys = "G";
    } else if (roll < 91) {
        keys = "Esc";
    } else if (roll < 92) {
        keys = "Up Down Left Right Space Z G Esc";
    }
    return keys;
}

}  // namespace

std::string randomKeyScript(std::uint32_t seed, long iterations)
{
    std::mt19937 generator(seed);
    std::uniform_int_distribution<long> span(1, 60);
    std::string script;
    for (long at = 1; at <= iterations; at += span(generator)) script += std::to_string(at) + " " + randomKeys(generator) + "\n";
    return script;
}
