#include "screens/ScreenPictures.h"

#include <string>

#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
#include "data/GamePersistence.h"
#include "data/GameStatic.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/skeleton/SkeletonDataCache.h"
#include "kit/WyUtils.h"

namespace screen_pictures {

namespace {

void skeleton(const char* baseName) {
    engine::SkeletonDataCache::getInstance()->prefetchTextures(baseName);
}

void loginReward() {
    engine::TextureCache::getInstance()->prefetchImage("loginRewardBg.png");
}

// The offline reward and the stage collection: granny and the lucky wheel.
void rewardPage() {
    skeleton("nainai");
    skeleton("zhuanpan");
}

// What a stage makes and its end lets go: the rope, the enemy of the stage the save holds, the
// coins, the winner's banner, the bird, the shake's flash.
void stage() {
    engine::TextureCache::getInstance()->prefetchImage("batchRope.png");
    engine::TextureCache::getInstance()->prefetchImage("shake.png");
    skeleton(RkStringFromInteger(GamePersistence::getInstance()->getCurEnemyId()));
    skeleton("goldDrop");
    skeleton("Winner");
    skeleton("niao");
}

void battle() {
    GamePersistence* save = GamePersistence::getInstance();
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // What the first battle frame draws first, then the rest of the sheets the battle keeps.
    frames->prefetchSheetTexture("TP/commonUI.plist");
    if (const char* background = GameStatic::getInstance()->getStageBgName(save->getCurStage()))
        engine::TextureCache::getInstance()->prefetchImage(background);
    engine::LabelBMFont::prefetchFont("art_0.fnt");
    frames->prefetchSheetTexture("TP/Attackers" + std::to_string(save->getCurHeroId()) + ".plist");
    for (const char* sheet : GameMainLayer::getSheetNames())
        frames->prefetchSheetTexture(sheet);
    skeleton("win_boss_stay");
    stage();
}

} // namespace

void prefetchStart() {
    GamePersistence* save = GamePersistence::getInstance();
    if (save->isShowLoginReward()) loginReward();
    // The offline reward follows the login reward when both are due.
    if (save->isShowOffLineReward()) rewardPage();
    battle();
}

void prefetchStageEnd(bool won) {
    rewardPage();
    // The stage that follows: the same after a loss, the next one after a win.
    stage();
    if (won) {
        skeleton("ui_meiri_guang");
    } else {
        skeleton("yeye");
    }
}

} // namespace screen_pictures
