#include "enemies.hpp"

#include <optional>

#include "directions.hpp"
#include "grid.hpp"
#include "kit.hpp"

namespace {

constexpr int kEnemyStepFrames = 10;  // play frames of one enemy step from cell to cell
constexpr int kTurnChance = 50;       // a draw of 0 out of 0..50 turns a wandering enemy
constexpr int kWalledInTries = 8;     // tries of an enemy with no free neighbour before it stays put
constexpr int kWalkFrameCount = 10;   // the walking sprite's frame follows timeCount modulo this

bool isFreeAhead(const Enemy& enemy, int direction)
{
    if (direction < DirUp || direction > DirLeft) return false;
    return isFloorCell(enemy.room, enemy.col + stepX(direction), enemy.row + stepY(direction));
}

bool hasFreeNeighbour(const Enemy& enemy)
{
    for (int direction = DirUp; direction <= DirLeft; ++direction)
        if (isFreeAhead(enemy, direction)) return true;
    return false;
}

// A draw of 0 or 1: 0 turns clockwise, 1 counter-clockwise.
void turnAtRandom(Enemy& enemy)
{
    enemy.heading = randomUpTo(1) == 0 ? turnClockwise(enemy.heading) : turnCounterClockwise(enemy.heading);
}

// Tries headings until the cell ahead is free and sets the step towards it. An enemy with a free
// neighbour tries until it finds one; one walled in on all four sides gives up after eight tries
// and stays at rest this frame.
void wander(Enemy& enemy)
{
    const bool walledIn = !hasFreeNeighbour(enemy);
    for (int tries = 0; !walledIn || tries < kWalledInTries; ++tries) {
        if (randomUpTo(kTurnChance) == 0) turnAtRandom(enemy);
        if (isFreeAhead(enemy, enemy.heading)) {
            enemy.dx = stepX(enemy.heading);
            enemy.dy = stepY(enemy.heading);
            return;
        }
        turnAtRandom(enemy);
    }
}

// 48 * elapsed / 10 pixels along the step, truncated toward zero.
int stepOffset(int unitStep, int elapsed)
{
    const int distance = kCellPixels * elapsed / kEnemyStepFrames;
    return unitStep > 0 ? distance : unitStep < 0 ? -distance : 0;
}

void advanceStep(Enemy& enemy)
{
    if (enemy.moving == 0) {
        if (enemy.dx == 0 && enemy.dy == 0) return;
        enemy.moving = 1;
        enemy.stepStart = timeCount;
        return;
    }
    const int elapsed = timeCount - enemy.stepStart;
    if (enemy.dx != 0)
        enemy.offsetX = stepOffset(enemy.dx, elapsed);
    else
        enemy.offsetY = stepOffset(enemy.dy, elapsed);
    if (timeCount == enemy.stepStart + kEnemyStepFrames) {
        enemy.col += enemy.dx;
        enemy.row += enemy.dy;
        putEnemyAtRest(enemy);
    }
}

// The picture of the enemy's sprite in this frame: sheet by heading, frame by timeCount; none
// while it faces no direction yet.
std::optional<int> spriteOf(const Enemy& enemy)
{
    const int t = timeCount % kWalkFrameCount;
    int stage = 0;  // 0 idle, then walking frames A, B, C
    if (enemy.moving != 0 && t >= 3) stage = t <= 4 ? 1 : t <= 7 ? 2 : 3;
    switch (enemy.heading) {
    case DirDown: return enemySprites[EnemyFront][stage];
    case DirUp: return enemySprites[EnemyBack][stage];
    case DirLeft: return enemySprites[EnemySide][stage];
    case DirRight: return enemySprites[EnemySide2][3 - stage];
    default: return std::nullopt;
    }
}

}  // namespace

void moveEnemies()
{
    for (Enemy& enemy : enemies) {
        if (enemy.moving == 0) {
            if (enemy.chasing == 1) {
                enemy.dx = stepX(enemy.chaseDir);
                enemy.dy = stepY(enemy.chaseDir);
                enemy.heading = enemy.chaseDir;
            } else {
                wander(enemy);
            }
        }
        advanceStep(enemy);
    }
}

void drawEnemies()
{
    for (const Enemy& enemy : enemies) {
        if (enemy.active != 1 || enemy.room != playerRoom) continue;
        const std::optional<int> sprite = spriteOf(enemy);
        if (!sprite) continue;
        drawPicture(cellPixel(enemy.col) + enemy.offsetX, cellPixel(enemy.row) + enemy.offsetY, *sprite, 1);
    }
}

void checkEnemyContact()
{
    for (const Enemy& enemy : enemies) {
        if (enemy.active != 1 || !playerStandsOn(enemy.room, enemy.col, enemy.row)) continue;
        gameState = GameOver;
        stopSound(dungeonMusic);
        playSound(eatenSound, kPlayOnce, 1);
    }
}

void putEnemyAtRest(Enemy& enemy)
{
    enemy.moving = 0;
    enemy.dx = 0;
    enemy.dy = 0;
    enemy.offsetX = 0;
    enemy.offsetY = 0;
}
