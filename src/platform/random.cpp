// The kit's random numbers: xoshiro256** seeded through splitmix64, so that one seed gives the
// same draws on every machine and standard library.
#include <array>
#include <cstdint>
#include <functional>
#include <utility>

#include "kit.hpp"
#include "kit_core.hpp"

namespace {

constexpr std::uint64_t splitmix64(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::array<std::uint64_t, 4> stateFromSeed(std::uint64_t seed)
{
    std::array<std::uint64_t, 4> words{};
    for (auto& word : words) word = splitmix64(seed);
    return words;
}

// Seed 0 until the backend seeds the generator.
std::array<std::uint64_t, 4> state = stateFromSeed(0);
std::function<int(int)> randomScript;

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t nextRandom()
{
    std::uint64_t result = rotl(state[1] * 5, 7) * 9;
    std::uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = rotl(state[3], 45);
    return result;
}

}  // namespace

namespace kitcore {

void seedRandom(std::uint64_t seed) { state = stateFromSeed(seed); }

void setRandomScript(std::function<int(int)> script) { randomScript = std::move(script); }

}  // namespace kitcore

int randomUpTo(int n)
{
    if (randomScript) return randomScript(n);
    if (n <= 0) return 0;
    // Draws below the threshold would make the lowest values more likely: draw again.
    std::uint64_t range = static_cast<std::uint64_t>(n) + 1;
    std::uint64_t threshold = (0 - range) % range;
    std::uint64_t x = nextRandom();
    while (x < threshold) x = nextRandom();
    return static_cast<int>(x % range);
}
