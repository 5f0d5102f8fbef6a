#include "screens/PopupSeams.h"

#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
#include "data/GamePersistence.h"
#include "engine/actions/Actions.h"

namespace {

// Long enough for the slide-out to settle, short enough not to slow the built-in player.
constexpr float kSeamPause = 0.5f;

void later(GameMainLayer* battle, void (GameMainLayer::*step)()) {
    if (!battle) return;
    // An action on the battle screen itself: it goes with the screen if the screen goes.
    battle->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kSeamPause), engine::CallFunc::create(battle, step)}));
}

} // namespace

void showLoginReward() {}

void showOfflineReward() {}

double collectionPayout(double stageGold) {
    GamePersistence* save = GamePersistence::getInstance();
    float g = static_cast<float>(save->getBuffRate("goldBuffLevel", 3)) / 100.f;
    float h = static_cast<float>(save->getRoleGoldBuff()) / 100.f;
    return stageGold + stageGold * static_cast<double>(g + h);
}

void showCollectionLayer(GameMainLayer* battle) {
    if (!battle) return;
    GamePersistence::getInstance()->addGold(collectionPayout(battle->getStageGold()));
    later(battle, &GameMainLayer::showLevelUpLayer);
}

void showLevelUpLayer(GameMainLayer* battle) {
    if (!battle) return;
    showUnlockItem(battle->getUnlockedWeaponId(), battle->getUnlockedHeroId());
    later(battle, &GameMainLayer::newStage);
}

void showUnlockItem(int weaponId, int heroId) {
    (void)weaponId;
    (void)heroId;
}

void showBulletSupply(GameMainLayer* battle) {
    if (battle) battle->hideBattleUI();
}

void showBirdDiamond(GameMainLayer* battle) {
    (void)battle;
}

void showSetingsLayer() {}

void showAlert(const char* text) {
    (void)text;
}
