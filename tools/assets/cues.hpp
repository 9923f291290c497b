// The short sound cues, 0.3 to 2 seconds each.
#pragma once

#include "synth.hpp"

Track keyCue();        // a bright rising chime
Track batteryCue();    // an electric blip and a crackle
Track memoCue();       // paper rustling, then a soft tone
Track eatenCue();      // a growl and a crunch
Track doorCue();       // a creaking door, then footsteps
Track doorCloseCue();  // a heavy door falling shut
