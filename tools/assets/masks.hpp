// The light masks (240x240, white where lit, black elsewhere, nothing in between) and the minimap.
#pragma once

#include "image.hpp"

// A disc of light of the given radius around the centre, its rim dithered over rimWidth pixels.
Image lightMask(double radius, double rimWidth);
// The 3x3 room plan drawn over the cyan panel: black where the panel shows through.
Image minimapPicture();
