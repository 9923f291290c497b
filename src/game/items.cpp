#include "items.hpp"

void checkMemos() {}
void checkWarp() {}
void drawMemos() {}
