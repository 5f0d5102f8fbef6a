/*
 * Forwards plain function calls to the popups' own show methods, so callers need no popup class.
 * The popups that work on a battle are skipped when the battle pointer is null.
 */
#include "screens/PopupSeams.h"

#include "screens/BirdDiamond.h"
#include "screens/BulletSupply.h"
#include "screens/CollectionLayer.h"
#include "screens/LevelUpLayer.h"
#include "screens/LoginReward.h"
#include "screens/OfflineReward.h"
#include "screens/RkAlertView.h"
#include "screens/SetingsLayer.h"
#include "screens/UnlockItem.h"

void showLoginReward() {
    LoginReward::show();
}

void showOfflineReward() {
    OfflineReward::show();
}

void showCollectionLayer(GameMainLayer* battle) {
    if (battle) CollectionLayer::show(battle);
}

void showLevelUpLayer(GameMainLayer* battle) {
    if (battle) LevelUpLayer::show(battle);
}

void showUnlockItem(int weaponId, int heroId) {
    UnlockItem::show(weaponId, heroId);
}

void showBulletSupply(GameMainLayer* battle) {
    if (battle) BulletSupply::show(battle);
}

void showBirdDiamond(GameMainLayer* battle) {
    if (battle) BirdDiamond::show(battle);
}

void showSetingsLayer() {
    SetingsLayer::show();
}

// A null text is turned into an empty string, so the alert still opens, with a blank message and
// its OK button.
void showAlert(const char* text) {
    RkAlertView::show(text ? text : "");
}
