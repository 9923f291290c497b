#include "placement.hpp"

void placePlayer() {}
void placeKey() {}
void placeWarp() {}
void placeBattery() {}
void placeEnemies() {}
void placeMemos() {}
