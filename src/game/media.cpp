/*
 * Loads every picture and sound handle the game uses, once, from start-up. The drawing and play
 * code then read these handles by name. Each character sheet is cut into four cell-sized frames,
 * so the sprite code can index a frame 0 to 3.
 */
#include "media.hpp"

#include "game_data.hpp"
#include "grid.hpp"
#include "kit.hpp"

namespace {

// Four frames of one cell's size side by side.
void loadSheet(const char* path, int* frames)
{
    // Four frames, four across and one down, each 48 x 48; frames must have room for four handles.
    loadDividedPicture(path, 4, 4, 1, kCellPixels, kCellPixels, frames, 0);
}

}  // namespace

void loadImages()
{
    titleImage = loadPicture("Image\\タイトル.jpg", 0);
    // Indexed by lightLevel in drawDarkness, which starts each floor at 1 and is raised to at most
    // 2.
    lightMasks[0] = loadMaskPicture("Image\\mask1.bmp");
    lightMasks[1] = loadMaskPicture("image\\mask2.bmp");
    lightMasks[2] = loadMaskPicture("image\\mask3.bmp");
    minimapImage = loadPicture("Image\\minimap.bmp", 0);
    loadSheet("Image\\えねみー.png", enemySprites[EnemyFront]);
    loadSheet("Image\\えねみー横.png", enemySprites[EnemySide]);
    loadSheet("Image\\えねみー横2.png", enemySprites[EnemySide2]);
    loadSheet("Image\\えねみー後.png", enemySprites[EnemyBack]);
    // drawPlayer picks one of these four by facing, then a frame by walk phase.
    loadSheet("Image\\主人公前.png", heroSprites[HeroFront]);
    loadSheet("Image\\主人公左.png", heroSprites[HeroLeft]);
    loadSheet("Image\\主人公右.png", heroSprites[HeroRight]);
    loadSheet("Image\\主人公後.png", heroSprites[HeroBack]);
    floorTile = loadPicture("Image\\yuka.bmp", 0);
    wallTile = loadPicture("Image\\kabe.bmp", 0);
    batteryImage = loadPicture("Image\\denchi.bmp", 0);
    memoImage = loadPicture("Image\\memo.bmp", 0);
    warpImage = loadPicture("Image\\warp.bmp", 0);
    finalWarpImage = loadPicture("Image\\warpfinal.bmp", 0);
    keyImage = loadPicture("Image\\key.bmp", 0);
    gameOverImage = loadPicture("Image\\GAMEOVER.jpg", 0);
    windowImage = loadPicture("Image\\window.png", 0);
    happyEndImage = loadPicture("Image\\happyend.jpg", 0);
}

void loadSounds()
{
    // Music and effects load with the same arguments; looping or playing once is chosen later, at
    // playSound.
    titleMusic = loadSound("Music\\title.ogg", 3, -1);
    dungeonMusic = loadSound("Music\\dungeonnormal.ogg", 3, -1);
    gameOverMusic = loadSound("Music\\gameover2.ogg", 3, -1);
    happyEndMusic = loadSound("Music\\happyend.ogg", 3, -1);
    keySound = loadSound("Music\\鍵ゲット.ogg", 3, -1);
    batterySound = loadSound("Music\\電池取得.ogg", 3, -1);
    doorSound = loadSound("Music\\ドア＋足音.ogg", 3, -1);
    memoSound = loadSound("Music\\memo.ogg", 3, -1);
    doorCloseSound = loadSound("Music\\doorclose.ogg", 3, -1);
    eatenSound = loadSound("Music\\食われる.ogg", 3, -1);
}
