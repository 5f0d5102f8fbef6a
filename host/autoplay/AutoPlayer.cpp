#include "host/autoplay/AutoPlayer.h"

#include <functional>

#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
#include "data/GamePersistence.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "host/App.h"
#include "kit/WyUtils.h"
#include "shell/WyMessageManager.h"

namespace host {

namespace {

// The finger's id; the player only ever uses one.
constexpr int kFinger = 7;

GameMainLayer* findIn(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* battle = dynamic_cast<GameMainLayer*>(node)) return battle;
    for (engine::Node* child : node->getChildren()) {
        if (GameMainLayer* found = findIn(child)) return found;
    }
    return nullptr;
}

} // namespace

AutoPlayer::AutoPlayer(int stages, std::FILE* out) : _stages(stages), _out(out ? out : stdout) {}

AutoPlayer::~AutoPlayer() {
    if (_subscribed) WyMessageManager::getInstance()->removeAllObserversForTarget(this);
    if (_battle) _battle->release();
}

void AutoPlayer::install(int stages) {
    // One player for the whole process, like the game's own services.
    AutoPlayer* player = new AutoPlayer(stages);
    addFrameHook([player](std::uint64_t frame) {
        bool goOn = player->tick(frame);
        std::fflush(player->_out);
        return goOn;
    });
}

engine::Point AutoPlayer::touchPoint() const {
    // Low in the middle of the screen: clear of the settings button, the bird and the ammo bar.
    engine::Size size = engine::Director::getInstance()->getWinSize();
    return engine::Point(0.5f * size.width, 0.35f * size.height);
}

GameMainLayer* AutoPlayer::findBattle() {
    if (_battle) return _battle;
    _battle = findIn(engine::Director::getInstance()->getRunningScene());
    if (_battle) {
        // The battle screen lives for the whole run; hold it so a late tick never sees it freed.
        _battle->retain();
        WyMessageManager::getInstance()->registerObserver(kMsgBattleCleared, this,
                                                          &AutoPlayer::battleCleared);
        _subscribed = true;
    }
    return _battle;
}

void AutoPlayer::press() {
    engine::Director* director = engine::Director::getInstance();
    director->queueTouchBegan(kFinger, director->convertToUI(touchPoint()));
    _holding = true;
}

void AutoPlayer::lift() {
    engine::Director* director = engine::Director::getInstance();
    director->queueTouchEnded(kFinger, director->convertToUI(touchPoint()));
    _holding = false;
}

bool AutoPlayer::tick(std::uint64_t frame) {
    _frame = frame;
    if (_stages >= 0 && _results >= _stages) return false;
    if (frame - _lastResultFrame > kStallFrames) {
        std::fprintf(stderr, "swingshot: autoplay: no stage result in %llu frames\n",
                     static_cast<unsigned long long>(kStallFrames));
        requestExit(1);
        return false;
    }
    GameMainLayer* battle = findBattle();
    if (!battle || !battle->isRunning()) return true;
    const bool fighting = battle->getBattleState() == Fighting;
    if (fighting) {
        _fightingStage = GamePersistence::getInstance()->getCurStage();
        if (!_holding) press();
    } else if (_holding) {
        lift();
    }
    return true;
}

void AutoPlayer::battleCleared(engine::Ref*) {
    if (!_battle) return;
    if (_battle->getBattleState() == Won) {
        _lastResult = "stage " + std::to_string(_fightingStage) + " won, " +
                      RkGetFormatNumber(_battle->getStageGold()) + " gold";
    } else {
        _lastResult = "stage " + std::to_string(_fightingStage) + " lost";
    }
    std::fprintf(_out, "%s\n", _lastResult.c_str());
    ++_results;
    _lastResultFrame = _frame;
}

} // namespace host
