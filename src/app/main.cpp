#include "data_check.hpp"
#include "main_loop.hpp"

int main()
{
    warnWithoutGameData();
    return gameMain();
}
