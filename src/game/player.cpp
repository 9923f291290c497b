#include "player.hpp"

void readPlayerInput() {}
void stepPlayer() {}
void drawPlayer() {}
void endPlayerStep() {}
