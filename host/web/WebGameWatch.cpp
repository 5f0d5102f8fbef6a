/*
 * Watches the battle from outside and reports on it. afterFrame() searches the running scene until
 * the battle screen turns up, notes the stage being fought and announces readiness;
 * battleCleared(), called through the message manager, prints the result with the stage noted
 * earlier.
 */
#include "host/web/WebGameWatch.h"

#include <cstdio>

#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
#include "data/GamePersistence.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "host/autoplay/SceneProbe.h"
#include "host/web/WebPage.h"
#include "kit/WyUtils.h"
#include "shell/WyMessageManager.h"

namespace host {

WebGameWatch::WebGameWatch(bool reportResults) : _reportResults(reportResults) {
    if (_reportResults)
        WyMessageManager::getInstance()->registerObserver(kMsgBattleCleared, this,
                                                          &WebGameWatch::battleCleared);
}

WebGameWatch::~WebGameWatch() {
    // Matches the constructor's condition; without it the manager would keep an observer whose
    // target is gone.
    if (_reportResults) WyMessageManager::getInstance()->removeAllObserversForTarget(this);
    if (_battle) _battle->release();
}

int WebGameWatch::currentStage() {
    return GamePersistence::getInstance()->getCurStage();
}

GameMainLayer* WebGameWatch::findBattle() {
    if (_battle) return _battle;
    _battle = probe::findBattle(engine::Director::getInstance()->getRunningScene());
    // The battle screen lives for the whole run; held so a late frame never sees it freed.
    if (_battle) _battle->retain();
    return _battle;
}

void WebGameWatch::afterFrame(std::uint64_t frame) {
    GameMainLayer* battle = findBattle();
    if (!battle) return;
    // Noted only while fighting, so the result line names the stage that was fought even if the
    // save has moved on by then: a win on stage 1 prints 1 although currentStage() may already
    // answer 2.
    if (battle->getBattleState() == Fighting) _fightingStage = currentStage();
    // Finding the screen is not enough: it must also be running and taking touches. The flag makes
    // this a single announcement per run.
    if (!_readyTold && battle->isRunning() && battle->isTouchEnabled()) {
        _readyTold = true;
        std::printf("swingshot: battle ready at frame %llu, stage %d, gold %.0f\n",
                    static_cast<unsigned long long>(frame), currentStage(),
                    GamePersistence::getInstance()->getCurGold());
        std::fflush(stdout);
        swingshot_page_battle_ready(static_cast<int>(frame));
    }
}

void WebGameWatch::battleCleared(engine::Ref*) {
    GameMainLayer* battle = findBattle();
    if (!battle) return;
    if (battle->getBattleState() == Won) {
        std::printf("stage %d won, %s gold\n", _fightingStage,
                    RkGetFormatNumber(battle->getStageGold()).c_str());
    } else {
        std::printf("stage %d lost\n", _fightingStage);
    }
    std::fflush(stdout);
}

} // namespace host
