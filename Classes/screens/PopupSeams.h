#pragma once

class GameMainLayer;

// Stand-ins for the reward, offer and shop popups until they exist. Each does the least that
// keeps the stage loop going; the real popups replace these calls one by one.

// The daily login reward: shows nothing.
void showLoginReward();
// The offline reward: shows nothing.
void showOfflineReward();
// The stage collection: pays the stage's gold plus the gold bonus, then the battle's
// showLevelUpLayer, after a short pause.
void showCollectionLayer(GameMainLayer* battle);
// The upgrade shop: shows the unlock notice, then starts the next stage after a short pause.
void showLevelUpLayer(GameMainLayer* battle);
// The unlock notice: shows nothing.
void showUnlockItem(int weaponId, int heroId);
// The bullet supply offer: given up at once (the battle's hideBattleUI).
void showBulletSupply(GameMainLayer* battle);
// The bird's diamond offer: shows nothing (the bird stays).
void showBirdDiamond(GameMainLayer* battle);
// The settings popup: shows nothing.
void showSetingsLayer();
// A notice with the text: shows nothing.
void showAlert(const char* text);

// Gold the collection pays for the stage gold: base + base x (gold buff rate + hero gold buff) / 100.
double collectionPayout(double stageGold);
