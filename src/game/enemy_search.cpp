#include "enemy_search.hpp"

void seekPlayer() {}
