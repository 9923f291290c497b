#include "doors.hpp"

void makeDoors() {}
void searchDoorPath(int, int, int) {}
