#pragma once

// Every popup, opened over the battle the way the game opens it, and the battle without one: the
// pictures of the popups (software) and the GPU parity table draw the same list.

#include <functional>
#include <string>
#include <vector>

#include "Game/ScreenGameLayer/UI/MainLayer/Attacker.h"
#include "PopupScenario.h"
#include "screens/BirdDiamond.h"
#include "screens/BulletSupply.h"
#include "screens/CollectionLayer.h"
#include "screens/LoginReward.h"
#include "screens/OfflineReward.h"
#include "screens/RkAlertView.h"
#include "screens/SetingsLayer.h"
#include "screens/UnlockItem.h"

namespace popups_test {

struct Shot {
    const char* name;
    std::function<void(PopupGame&)> open;
    // The player comes back owed an offline reward (the battle screen opens it on entry).
    bool away = false;
    // The stage the battle shows: past the first, whose "Hold to fire" a player has seen off by
    // the time these popups open.
    int stage = 2;
    // Something is open over the battle once it settled, a popup or a screen (false: the battle alone).
    bool opens = true;
    // Seconds from the opening to the picture: long enough for the popup to settle.
    double wait = 3.5;
};

inline OfflineReward* openOffline(PopupGame& game) {
    return game.opened<OfflineReward>([] { return OfflineReward::show(); });
}

// The game set up for a shot: owns a weapon worth unlocking, away when the shot needs it.
inline Start shotStart(const Shot& shot) {
    Start s;
    const int stage = shot.stage;
    s.save = [stage](GamePersistence* save) {
        save->getNewWeapon(3004);
        save->baseInfo["curStage"] = stage;
        save->save("base_info", save->baseInfo);
    };
    if (shot.away) s.away = 3 * 3600 + 60;
    return s;
}

inline const std::vector<Shot>& popupShots() {
    static const std::vector<Shot> shots = {
        Shot{"login", [](PopupGame&) { LoginReward::show(); }},
        Shot{"offline", [](PopupGame& g) { openOffline(g); }, true},
        Shot{"wheel",
             [](PopupGame& g) {
                 OfflineReward* p = openOffline(g);
                 g.stepSeconds(0.6);
                 g.press(p->getAdButton());
                 g.hostEvent("rewardAdsOver", "3");
             },
             true},
        // The spin's end: what it won over the collect button.
        Shot{"wheel_result",
             [](PopupGame& g) {
                 OfflineReward* p = openOffline(g);
                 g.stepSeconds(0.6);
                 g.press(p->getAdButton());
                 g.hostEvent("rewardAdsOver", "3");
                 g.press(p->getWheelButton());
             },
             true},
        // The daily reward taken through the advertisement, as it pays.
        Shot{"login_paid",
             [](PopupGame& g) {
                 LoginReward* p = LoginReward::show();
                 g.stepSeconds(0.6);
                 g.press(p->getAdButton());
                 g.hostEvent("rewardAdsOver", "1");
             },
             false, 2, true, 0.4},
        Shot{"collection",
             [](PopupGame& g) {
                 CollectionLayer* p = CollectionLayer::create();
                 p->makeContentWithGold(g.battle(), 1234);
                 ScreenUI::instance()->addGameLayerChild(p);
             }},
        // The same collection after a stage run out of bullets.
        Shot{"collection_lost",
             [](PopupGame& g) {
                 g.battle()->getHero()->setBulletsCnt(0);
                 g.battle()->updateBulletsCnt();
                 g.step();
                 g.battle()->unschedule(&GameMainLayer::gameOver);
                 CollectionLayer* p = CollectionLayer::create();
                 p->makeContentWithGold(g.battle(), 1234);
                 ScreenUI::instance()->addGameLayerChild(p);
             }},
        Shot{"bird", [](PopupGame& g) { BirdDiamond::show(g.battle()); }},
        Shot{"supply", [](PopupGame& g) { BulletSupply::show(g.battle()); }},
        Shot{"unlock", [](PopupGame&) { UnlockItem::show(3002, 1002); }},
        Shot{"settings", [](PopupGame&) { SetingsLayer::show(); }},
        Shot{"alert", [](PopupGame&) { RkAlertView::show("No Advertisements"); }},
        // No popup: a new player's first stage before the first touch, and a stage with the bird.
        Shot{"first_stage", [](PopupGame&) {}, false, 1, false},
        Shot{"bird_flight", [](PopupGame&) {}, false, 2, false},
        // A boss stage as it starts: its ribbon over the stage.
        Shot{"boss_stage", [](PopupGame&) {}, false, 10, false, 1.5},
    };
    return shots;
}

inline std::string shotName(const testing::TestParamInfo<Shot>& info) {
    return info.param.name;
}

} // namespace popups_test
