#include "play_frame.hpp"

void playFrame() {}
