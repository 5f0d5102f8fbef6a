#pragma once

class GameMainLayer;

// Where the battle screen and the shop open the popups around a stage. Each call creates the
// popup, builds it and adds it through the screen manager; a popup that fails to build shows
// nothing. Main loop thread only.

// The daily login reward (pushed as a screen).
void showLoginReward();
// The offline reward.
void showOfflineReward();
// The stage collection for the battle's stage gold; it opens the shop when collected.
void showCollectionLayer(GameMainLayer* battle);
// The upgrade shop; its restart area starts the battle's next stage.
void showLevelUpLayer(GameMainLayer* battle);
// The unlock notice for a weapon and a hero id (0 or less: none); nothing when both are none.
void showUnlockItem(int weaponId, int heroId);
// The bullet supply offer for the battle's lost stage.
void showBulletSupply(GameMainLayer* battle);
// The bird's diamond offer.
void showBirdDiamond(GameMainLayer* battle);
// The settings popup.
void showSetingsLayer();
// A notice with the text and an OK button.
void showAlert(const char* text);
