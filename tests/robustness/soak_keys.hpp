// Seeded random key scripts for darkmaze-replay: every one of the game's eight keys, alone or
// together, held for random spans.
#pragma once

#include <cstdint>
#include <string>

// A key script covering iterations 1 to iterations, the same for the same seed.
std::string randomKeyScript(std::uint32_t seed, long iterations);
