#include "room_view.hpp"

void drawRoom(int) {}
void drawDoorways() {}
void drawDarkness() {}
void drawMinimap() {}
