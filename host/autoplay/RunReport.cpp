/*
 * Keeps the running account of a run from two inputs: the gold balance handed to trackGold and the
 * results handed to stageWon and stageLost. A result leaves its stage gold as due, and the next
 * rise in the balance settles it, so the balance must be tracked between a result and any later
 * one for the split to hold. The summary derives its figures from these totals.
 */
#include "host/autoplay/RunReport.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
#include "Game/ScreenGameLayer/UI/MainLayer/ZoPhysics.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "host/autoplay/SceneProbe.h"
#include "kit/WyUtils.h"
#include "shell/ScreenUI.h"

namespace host {

void RunReport::trackGold(double gold) {
    // The negative start value marks that no balance was seen yet: the first call only sets the
    // baseline, so gold already saved does not count as earned.
    if (_lastGold >= 0.0) {
        // Only the net change between two calls is seen: 50 gained and 30 paid in between count as
        // 20 earned.
        const double change = gold - _lastGold;
        if (change > 0.0) {
            _goldEarned += change;
            // With 700 due, a rise of 1000 adds 700 to the stage gold and leaves 300 to be shown
            // as rewards; a rise of 400 adds just 400.
            _stageGoldEarned += std::min(change, _uncollectedStageGold);
            // Cleared even when the rise was smaller than the amount due, so later rewards are not
            // taken for stage gold.
            _uncollectedStageGold = 0.0;
        }
        if (change < 0.0) _goldSpent -= change;
    }
    _lastGold = gold;
}

void RunReport::stageWon(int stage, double stageGold) {
    ++_won;
    result("stage " + std::to_string(stage) + " won, " + RkGetFormatNumber(stageGold) + " gold");
    _uncollectedStageGold = std::max(0.0, stageGold);
}

void RunReport::stageLost(int stage, double stageGold) {
    ++_lost;
    result("stage " + std::to_string(stage) + " lost");
    _uncollectedStageGold = std::max(0.0, stageGold);
}

void RunReport::result(const std::string& line) {
    _lastResult = line;
    std::fprintf(_out, "%s\n", line.c_str());
}

void RunReport::measureRest(GameMainLayer* battle, int stage) {
    StageRest rest;
    rest.stage = stage;
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    rest.nodes = probe::countNodes(scene, battle->getStagePanel());
    rest.labels = probe::countLabels(scene, battle->getStagePanel());
    rest.followers = battle->getFollowers().size();
    rest.bodies = ZoPhysics::sharedPhysics()->getBodyCount();
    rest.bullets = battle->getBullets().size();
    rest.coins = battle->getGoldDrops().size();
    rest.popups = ScreenUI::instance()->getGameLayerChildren().size();
    rest.residentKiB = probe::residentKiB();
    _rests.push_back(rest);
    engine::log::debug("autoplay",
                       "rest after stage %d: %zu nodes, %zu labels, %zu followers, %zu bodies, %zu bullets, "
                       "%zu coins, %zu popups, %zu KiB",
                       rest.stage, rest.nodes, rest.labels, rest.followers, rest.bodies, rest.bullets,
                       rest.coins, rest.popups, rest.residentKiB);
}

std::string RunReport::summary(std::uint64_t frames) const {
    char text[320];
    std::snprintf(text, sizeof text,
                  "%d %s: %d won, %d lost; gold %s earned (stages %s, rewards %s), %s spent; %llu frames, "
                  "%.1f s of play",
                  getResults(), getResults() == 1 ? "stage" : "stages", _won, _lost,
                  RkGetFormatNumber(_goldEarned).c_str(), RkGetFormatNumber(_stageGoldEarned).c_str(),
                  RkGetFormatNumber(std::max(0.0, _goldEarned - _stageGoldEarned)).c_str(),
                  RkGetFormatNumber(_goldSpent).c_str(), static_cast<unsigned long long>(frames),
                  static_cast<double>(frames) / 60.0);
    return text;
}

void RunReport::finish(std::uint64_t frames) {
    if (_finished) return;
    _finished = true;
    std::fprintf(_out, "%s\n", summary(frames).c_str());
    std::fflush(_out);
}

} // namespace host
