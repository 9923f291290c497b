// The floor and wall tiles: 48x48, opaque, and free of pure black, since the floor tile is
// also drawn with its black parts left out as the doorway.
#pragma once

#include "image.hpp"

Image floorTile();
Image wallTile();
