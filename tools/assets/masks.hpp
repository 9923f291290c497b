// The light masks (240x240, white where lit, black elsewhere, nothing in between) and the minimap.
#pragma once

#include "image.hpp"

// A spot of light of the given radius around the centre, its rim dithered over rimWidth pixels.
// Roundness 2 makes a disc; higher values square it off towards the corners, as far as a
// squircle (|x|^n + |y|^n = radius^n) goes.
Image lightMask(double radius, double rimWidth, double roundness);
// The 3x3 room plan drawn over the cyan panel: black where the panel shows through.
Image minimapPicture();
