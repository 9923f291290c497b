// Inside the kit: what the drawing code shares about the back buffer and the mask screen.
#pragma once

#include <cstdint>

namespace kitcore {

// The mask screen's 640x480 bytes, row by row, while masking is on; nullptr while it is off.
// Drawing lands only on pixels whose byte is 0.
const std::uint8_t* activeMask();

}  // namespace kitcore
