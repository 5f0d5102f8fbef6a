#pragma once

#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "Game/ScreenGameLayer/UI/MainLayer/Attacker.h"
#include "Game/ScreenGameLayer/UI/MainLayer/Enemy.h"
#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
#include "Game/ScreenGameLayer/UI/MainLayer/ObstacleTeam.h"
#include "Game/ScreenGameLayer/UI/MainLayer/ZoPhysics.h"
#include "data/GamePersistence.h"
#include "data/GameStatic.h"
#include "engine/audio/AudioEngine.h"
#include "engine/runtime/Director.h"
#include "kit/WyButton.h"
#include "screens/BulletSupply.h"
#include "screens/CollectionLayer.h"
#include "screens/LevelUpLayer.h"
#include "screens/RkAlertView.h"
#include "screens/UnlockItem.h"
#include "shell/ScreenUI.h"
#include "support/LaunchHarness.h"

namespace battle_test {

// The launched game with the battle screen on stage (the logo's wait is skipped). The player has
// taken today's login reward and is owed no offline reward, so no popup takes the touches. A save
// edit given to the constructor runs after that and before the battle screen is built.
class BattleHarness : public testing_support::LaunchHarness {
public:
    using SaveEdit = std::function<void(GamePersistence*)>;

    explicit BattleHarness(SaveEdit edit = nullptr, unsigned seed = 7,
                           engine::AssetSet assetSet = engine::AssetSet::Full)
        : LaunchHarness(setup(seed, assetSet)) {
        save()->updateLoginRewardInfo();
        save()->updateGameTime();
        if (edit) edit(save());
        enterGame();
        _battle = findFirst<GameMainLayer>();
    }

    GameMainLayer* battle() const { return _battle; }
    // Where the built-in player puts its finger.
    engine::Point firePoint() const { return engine::Point(0.5f * w(), 0.35f * h()); }

    // Steps until the predicate holds or the frames run out; answers whether it held.
    bool stepUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }

    // Plays the popups between two stages as a player who takes no offer: gives the bullet supply
    // up, collects the stage reward plainly, dismisses notices and leaves the shop for the next
    // stage. Taps the top popup once it has been open for 3 s (its buttons settled), then once a
    // second while it stays; at most one tap per call.
    void answerPopups() {
        const auto& popups = ScreenUI::instance()->getGameLayerChildren();
        engine::Layer* top = popups.empty() ? nullptr : popups.at(popups.size() - 1);
        if (top != _popup) {
            _popup = top;
            _popupFrames = 0;
        }
        if (!top || ++_popupFrames < 180 || _popupFrames % 60 != 0) return;
        WyButton* button = nullptr;
        if (auto* alert = dynamic_cast<RkAlertView*>(top)) button = alert->getOkButton();
        if (auto* supply = dynamic_cast<BulletSupply*>(top)) button = supply->getCloseButton();
        if (auto* collection = dynamic_cast<CollectionLayer*>(top)) button = collection->getCollectButton();
        if (auto* notice = dynamic_cast<UnlockItem*>(top)) button = findFirst<WyButton>(notice);
        if (auto* shop = dynamic_cast<LevelUpLayer*>(top)) {
            if (shop->isPanelMoving()) return;
            button = shop->getRestartButton();
        }
        ASSERT_NE(button, nullptr) << "a popup the battle tests do not expect";
        tapNode(button);
    }

    // Steps, answering the popups between stages, until the predicate holds or the frames run
    // out; answers whether it held.
    bool playUntil(const std::function<bool()>& done, int maxFrames) {
        return stepUntil(
            [&] {
                if (done()) return true;
                answerPopups();
                return false;
            },
            maxFrames);
    }

    // Takes every obstacle off the stage, so bullets fly straight at the enemy.
    void clearObstacles() {
        for (ObstacleTeam* team : _battle->getObstacleTeams()) {
            while (!team->getTeamers().empty())
                team->removeTeamer(team->getTeamers().front());
        }
    }

    static int bodyCount() { return ZoPhysics::sharedPhysics()->getBodyCount(); }
    // Bodies taking part in the physics: not those parked with kept coins.
    static int bodiesInPlay() { return ZoPhysics::sharedPhysics()->getBodyCount(true); }

private:
    static Setup setup(unsigned seed, engine::AssetSet assetSet) {
        Setup s;
        s.seed = seed;
        s.assetSet = assetSet;
        return s;
    }

    GameMainLayer* _battle = nullptr;
    engine::Layer* _popup = nullptr; // the top popup answerPopups last saw, compared only
    int _popupFrames = 0;
};

} // namespace battle_test
