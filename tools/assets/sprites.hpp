// The walking sprite sheets: 192x48 RGBA, four 48x48 frames, frame 0 standing and 1 to 3
// walking. A right-facing sheet is the mirror image of its left-facing sheet, so its standing
// frame is its rightmost one.
#pragma once

#include "image.hpp"

enum class Facing { Front, Left, Right, Back };

Image heroSheet(Facing facing);
Image enemySheet(Facing facing);
