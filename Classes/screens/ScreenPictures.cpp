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

// Which sheet holds what is the asset generator's choice (tools/assetgen/build_all.py): the
// battle's frames, the obstacles' (with the unlock notice), the popups' and the shop's.
const char* const kBattleSheet = "TP/Bullets.plist";
const char* const kObstacleSheet = "TP/Obstacle.plist";
const char* const kPopupSheet = "TP/Enemies.plist";
const char* const kShopSheet = "TP/commonUI.plist";

void sheet(const char* plist) {
    engine::SpriteFrameCache::getInstance()->prefetchSheetTexture(plist);
}

void skeleton(const std::string& baseName) {
    engine::SkeletonDataCache::getInstance()->prefetchTextures(baseName);
}

void font() {
    engine::LabelBMFont::prefetchFont("art_0.fnt");
}

void loginReward() {
    engine::TextureCache::getInstance()->prefetchImage("loginRewardBg.png");
    sheet(kPopupSheet);
    font();
}

// The offline reward and the stage collection: granny and the lucky wheel.
void rewardPage() {
    sheet(kPopupSheet);
    skeleton("nainai");
    skeleton("zhuanpan");
    font();
}

// What a stage makes and its end lets go: the rope, the enemy of the stage the save holds, the
// coins, the winner's banner, the shake's flash, the obstacles, the bird.
void stage() {
    GamePersistence* save = GamePersistence::getInstance();
    engine::TextureCache::getInstance()->prefetchImage("batchRope.png");
    engine::TextureCache::getInstance()->prefetchImage("shake.png");
    skeleton(RkStringFromInteger(save->getCurEnemyId()));
    skeleton("goldDrop");
    skeleton("Winner");
    sheet(kObstacleSheet);
    if (GameStatic::getInstance()->showBird(save->getCurStage())) skeleton("niao");
}

// The battle: the background, its own sheet, the heroes on the field, the font, the dog.
void battle() {
    GamePersistence* save = GamePersistence::getInstance();
    if (const char* background = GameStatic::getInstance()->getStageBgName(save->getCurStage()))
        engine::TextureCache::getInstance()->prefetchImage(background);
    sheet(kBattleSheet);
    font();
    // The hero and the followers: every hero owned.
    for (const std::string& hero : save->herosInfo.getMemberNames())
        sheet(("TP/Attackers" + hero + ".plist").c_str());
    skeleton("win_boss_stay");
    stage();
}

} // namespace

void prefetchStart() {
    GamePersistence* save = GamePersistence::getInstance();
    // The battle is built with the game scene and keeps every sheet: their files are read now,
    // while the logo shows, and decoded only for the screens that draw them.
    for (const char* plist : GameMainLayer::getSheetNames())
        engine::SpriteFrameCache::getInstance()->preloadSheetTexture(plist);
    if (const char* background = GameStatic::getInstance()->getStageBgName(save->getCurStage()))
        engine::TextureCache::getInstance()->preloadImage(background);
    if (save->isShowLoginReward()) {
        loginReward();
        return;
    }
    if (save->isShowOffLineReward()) rewardPage();
    battle();
}

void prefetchAfterReward() {
    GamePersistence* save = GamePersistence::getInstance();
    // The offline reward follows the login reward when both are due.
    if (save->isShowLoginReward() && save->isShowOffLineReward()) rewardPage();
    battle();
}

void prefetchStageEnd(bool won) {
    rewardPage();
    skeleton(won ? "ui_meiri_guang" : "yeye");
}

void prefetchShop() {
    sheet(kShopSheet);
    // The unlock notice the shop opens on, and the next stage's obstacles.
    sheet(kObstacleSheet);
}

void prefetchBirdPopup() {
    sheet(kPopupSheet);
    sheet(kShopSheet);
}

void prefetchNextStage() {
    battle();
}

} // namespace screen_pictures
