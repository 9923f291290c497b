#include "kit.hpp"

int openFileForReading(const char*, int) { return 0; }
int isEndOfFile(int) { return -1; }
int readFileLine(char*, int, int) { return -1; }
int closeFile(int) { return -1; }
