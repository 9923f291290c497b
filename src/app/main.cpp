#include "data_check.hpp"
#include "kit_core.hpp"
#include "main_loop.hpp"

int main()
{
    // Outside the game's folder a Log.txt is the user's own: it is neither replaced nor added to.
    if (!findGameData()) kitcore::keepNoLog();
    return gameMain();
}
