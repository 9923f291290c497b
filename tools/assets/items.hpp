// The item pictures, 48x48 on pure black (their transparent part), with no pure black inside
// the item itself.
#pragma once

#include "image.hpp"

Image keyPicture();
Image batteryPicture();
Image memoPicture();
Image warpPicture();
Image finalWarpPicture();
