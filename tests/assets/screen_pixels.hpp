// Reading and painting the headless kit's back buffer in the tests of the generated pictures.
#pragma once

#include <cstdint>

#include "headless.hpp"
#include "kit.hpp"

inline std::uint32_t pixelAt(int x, int y) { return headless::backBuffer()[y * kScreenWidth + x]; }

inline void paintScreen(std::uint32_t colour) { drawRectangle(0, 0, kScreenWidth, kScreenHeight, colour, 1); }
