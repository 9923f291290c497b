// The floor of start-up: a C++ program that does nothing, started the same way as the game.
int main() { return 0; }
