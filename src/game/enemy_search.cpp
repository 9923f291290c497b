#include "enemy_search.hpp"

#include "directions.hpp"
#include "game_data.hpp"
#include "grid.hpp"

namespace {

constexpr int kFurtherSteps = 2;  // steps after the first: paths of at most three steps

// Steps once in a direction from the cell under test, whose displacement from the enemy's cell
// the search keeps in searchDx and searchDy. True when a path may use that cell.
bool stepSearch(Enemy& enemy, int direction)
{
    enemy.searchDx += stepX(direction);
    enemy.searchDy += stepY(direction);
    return isFloorCell(enemy.room, enemy.col + enemy.searchDx, enemy.row + enemy.searchDy);
}

void stepSearchBack(Enemy& enemy, int direction)
{
    enemy.searchDx -= stepX(direction);
    enemy.searchDy -= stepY(direction);
}

bool isPlayerCell(const Enemy& enemy)
{
    return playerStandsOn(enemy.room, enemy.col + enemy.searchDx, enemy.row + enemy.searchDy);
}

// Whether a path of at most stepsLeft more steps over floor cells, from the cell under test, ends
// on the player's cell. Paths may turn back.
bool reachesPlayer(Enemy& enemy, int stepsLeft)
{
    for (int direction = DirUp; direction <= DirLeft; ++direction) {
        bool found = false;
        if (stepSearch(enemy, direction)) found = isPlayerCell(enemy) || (stepsLeft > 1 && reachesPlayer(enemy, stepsLeft - 1));
        stepSearchBack(enemy, direction);
        if (found) return true;
    }
    return false;
}

// Tries the four first steps in order; a later first step that reaches the player overwrites an
// earlier one, and the player's cell next to the enemy ends the search at once.
void seekFrom(Enemy& enemy)
{
    for (int first = DirUp; first <= DirLeft; ++first) {
        enemy.searchDx = 0;
        enemy.searchDy = 0;
        if (!stepSearch(enemy, first)) continue;
        const bool adjacent = isPlayerCell(enemy);
        if (adjacent || reachesPlayer(enemy, kFurtherSteps)) {
            enemy.chaseDir = first;
            enemy.chasing = 1;
        }
        if (adjacent) return;
    }
}

}  // namespace

void seekPlayer()
{
    for (Enemy& enemy : enemies) {
        enemy.chasing = 0;
        if (enemy.room == playerRoom) seekFrom(enemy);
    }
}
