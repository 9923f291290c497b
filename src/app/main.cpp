#include "main_loop.hpp"

int main() { return gameMain(); }
