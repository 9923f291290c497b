// The colours the game draws its texts, panel and minimap disc in.
#pragma once

#include "kit.hpp"

inline unsigned black() { return colorOf(0, 0, 0); }
inline unsigned blue() { return colorOf(0, 0, 255); }
inline unsigned cyan() { return colorOf(0, 255, 255); }
inline unsigned white() { return colorOf(255, 255, 255); }
inline unsigned yellow() { return colorOf(255, 255, 0); }
