#include "enemies.hpp"

void moveEnemies() {}
void drawEnemies() {}
void checkEnemyContact() {}
void putEnemyAtRest(Enemy&) {}
