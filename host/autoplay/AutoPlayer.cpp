#include "host/autoplay/AutoPlayer.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <random>
#include <thread>

#include "Game/ScreenGameLayer/UI/MainLayer/Attacker.h"
#include "Game/ScreenGameLayer/UI/MainLayer/Enemy.h"
#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
#include "data/GamePersistence.h"
#include "data/GameStatic.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "host/GameRun.h"
#include "host/autoplay/PopupAnswers.h"
#include "host/autoplay/SceneProbe.h"
#include "host/autoplay/ShopPolicy.h"
#include "host/services/HostServices.h"
#include "kit/MyScrollView.h"
#include "kit/WyButton.h"
#include "kit/WyProgressBar.h"
#include "kit/WyUtils.h"
#include "screens/LevelUpLayer.h"
#include "screens/LoginReward.h"
#include "shell/ScreenUI.h"
#include "shell/UIPopup.h"
#include "shell/WyMessageManager.h"

namespace host {

namespace {

using engine::Point;

// The fire finger holds the battle screen; the tap finger presses buttons.
constexpr int kFireFinger = 7;
constexpr int kTapFinger = 8;
// Frames a button must stand still before it is pressed (it may still be sliding in).
constexpr int kSteadyFrames = 3;
// Frames a held finger may go without spending a bullet before it is pressed again.
constexpr std::uint64_t kDeadHoldFrames = 120;
// A person starts firing a moment after a stage appears, never twice at the same frame: up to this
// many frames, drawn from the run's seed. The hero walks and the obstacles move meanwhile, so one
// attempt does not repeat the last one's shots.
constexpr int kMaxStartDelayFrames = 240;
// A stage's bird is tapped once, this long after the stage began.
constexpr std::uint64_t kBirdDelayFrames = 180;
// Frames the run waits, after its last result, for the collection to pay the stage's coins.
constexpr std::uint64_t kCollectWaitFrames = 60ull * 30ull;
// Taps in one shop visit after which the player stops shopping and starts the next stage.
constexpr int kShopActionLimit = 120;
// Frames one shop visit may wait for a free level-up's advertisement before moving on.
constexpr std::uint64_t kShopAdWaitFrames = 60ull * 20ull;
// One shop choice is given up for the visit after this many taps, or a few times as many frames
// of its button missing (the panel may still be building it).
constexpr int kShopTapsPerChoice = 6;
constexpr int kShopGiveUp = kShopTapsPerChoice * 15;

AutoPlayer* gCurrent = nullptr;

WyButton* tabWithTag(const std::vector<WyButton*>& tabs, int tag) {
    for (WyButton* tab : tabs)
        if (tab && tab->getTag() == tag) return tab;
    return nullptr;
}

// A number in [0, range) from the generator. The standard distributions are the library's own, so
// the browser's build would draw other moments than the desktop's from one seed; this is the
// multiply-and-reject draw, which gives the desktop's numbers on every build.
std::uint64_t drawBelow(std::mt19937& source, std::uint32_t range) {
    std::uint64_t product = std::uint64_t(source()) * range;
    if (std::uint32_t(product) < range) {
        const std::uint32_t threshold = std::uint32_t(-range) % range;
        while (std::uint32_t(product) < threshold)
            product = std::uint64_t(source()) * range;
    }
    return product >> 32;
}

} // namespace

AutoPlayer::AutoPlayer(int stages, std::FILE* out, ShopStyle shopStyle, std::uint32_t seed)
    : _stages(stages), _out(out ? out : stdout), _report(_out), _taps(kTapFinger), _shopStyle(shopStyle) {
    _moments.seed(seed);
}

AutoPlayer::~AutoPlayer() {
    if (_subscribed) WyMessageManager::getInstance()->removeAllObserversForTarget(this);
    if (_battle) _battle->release();
    if (gCurrent == this) gCurrent = nullptr;
}

void AutoPlayer::install(GameRun& run, int stages, ShopStyle shopStyle, std::uint32_t seed) {
    // One player for the whole process, like the game's own services.
    AutoPlayer* player = new AutoPlayer(stages, stdout, shopStyle, seed);
    gCurrent = player;
    // Before the start, so the first "advertisement loaded" announcement is heard.
    WyMessageManager* bus = WyMessageManager::getInstance();
    bus->registerObserver(kMsgRewardAdLoaded, player, &AutoPlayer::adsLoaded);
    bus->registerObserver(kMsgAdsNotAvailable, player, &AutoPlayer::adFailed);
    bus->registerObserver(kMsgRewardAdShowFailed, player, &AutoPlayer::adFailed);
    bus->registerObserver(kMsgBattleCleared, player, &AutoPlayer::battleCleared);
    player->_subscribed = true;
    run.addFrameHook([player, &run](std::uint64_t frame) {
        bool goOn = player->tick(frame);
        std::fflush(player->_out);
        if (player->hasStalled()) run.requestExit(1);
        return goOn;
    });
    // A run cut short (a frame limit, Ctrl-C, SIGTERM) still says what was played.
    run.addEndHook([player] { player->finish(); });
}

AutoPlayer* AutoPlayer::current() {
    return gCurrent;
}

Point AutoPlayer::touchPoint() const {
    // Low in the middle of the screen: clear of the settings button, the bird and the ammo bar.
    engine::Size size = engine::Director::getInstance()->getWinSize();
    return Point(0.5f * size.width, 0.35f * size.height);
}

GameMainLayer* AutoPlayer::findBattle() {
    if (_battle) return _battle;
    _battle = probe::findBattle(engine::Director::getInstance()->getRunningScene());
    // The battle screen lives for the whole run; hold it so a late tick never sees it freed.
    if (_battle) _battle->retain();
    return _battle;
}

void AutoPlayer::press() {
    engine::Director* director = engine::Director::getInstance();
    director->queueTouchBegan(kFireFinger, director->convertToUI(touchPoint()));
    _holding = true;
}

void AutoPlayer::lift() {
    engine::Director* director = engine::Director::getInstance();
    director->queueTouchEnded(kFireFinger, director->convertToUI(touchPoint()));
    _holding = false;
}

bool AutoPlayer::tick(std::uint64_t frame) {
    _frame = frame;
    // The last result's coins are paid by its collection: the run ends once they are saved (or the
    // collection has had long enough).
    const bool collecting = _report.isCollectionDue() && frame - _lastResultFrame < kCollectWaitFrames;
    if (_stages >= 0 && _report.getResults() >= _stages && !collecting) {
        finish();
        return false;
    }
    if (frame - _lastResultFrame > kStallFrames) {
        std::fprintf(stderr, "swingshot: autoplay: no stage result in %llu frames\n",
                     static_cast<unsigned long long>(kStallFrames));
        finish();
        _stalled = true;
        return false;
    }
    // An advertisement (or the first one loading) takes the host real time unless it counts game
    // frames; then a run waits for it at the pace of a device instead of racing past it.
    if (!HostServices::usesFrameClock() && HostServices::pendingAdRequests() > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
    GameMainLayer* battle = findBattle();
    if (!battle || !battle->isRunning()) return true;
    _report.trackGold(GamePersistence::getInstance()->getCurGold());

    ScreenUI* ui = ScreenUI::instance();
    const int state = battle->getBattleState();
    const bool fighting = state == Fighting;
    if (state != _lastState) {
        // A stage resumed by the bullet supply keeps its hit-point bar's fill; a new attempt starts empty.
        if (fighting) {
            if (battle->getHero()) {
                const int bullets = battle->getHero()->getBulletsCnt();
                const bool resumed =
                    _lastState == Lost && battle->getHpBar() && battle->getHpBar()->getProgress() > 0.0;
                _magazine = resumed ? _magazine + bullets : bullets;
            }
            _fireFrom = frame + drawBelow(_moments, kMaxStartDelayFrames + 1);
        }
        if (!fighting && _lastState == Fighting) traceEnd(battle, state);
        _lastState = state;
    }
    if (fighting) {
        // The shop is closed while a stage is fought: the next one is a new visit even if it
        // happens to be allocated where the last one was.
        _shop = nullptr;
        const int stage = GamePersistence::getInstance()->getCurStage();
        if (stage != _fightingStage) _stageStartFrame = frame;
        _fightingStage = stage;
        // A popup or a screen over the battle would swallow the press; wait for it to close.
        const auto& screens = ui->getScreenStack();
        const bool clear = ui->isClearOnGamelayer() && (screens.empty() || screens.back() == battle);
        const int bullets = battle->getHero() ? battle->getHero()->getBulletsCnt() : 0;
        if (_holding && bullets != _heldBullets) {
            _heldBullets = bullets;
            _heldSince = frame;
        }
        // A hold that fires nothing was taken by something else: lift and press again.
        if (_holding && clear && bullets > 0 && frame - _heldSince > kDeadHoldFrames) lift();
        if (!_holding && clear && frame >= _fireFrom) {
            press();
            _heldBullets = bullets;
            _heldSince = frame;
        }
    } else if (_holding) {
        lift();
    }

    if (_taps.step()) return true;

    // The newest popup is on top and takes every touch: answer it first.
    const auto& popups = ui->getGameLayerChildren();
    for (std::size_t i = popups.size(); i-- > 0;) {
        if (auto* popup = dynamic_cast<UIPopup*>(popups.at(i))) {
            handlePopup(popup);
            return true;
        }
    }
    if (handleLoginReward()) return true;
    _activePopup = nullptr;
    handleBattle();
    return true;
}

bool AutoPlayer::adsWantedFor(const engine::Ref* popup) const {
    return _adsLoaded && _adFailedFor != popup;
}

bool AutoPlayer::tapWhenSteady(WyButton* button) {
    if (!probe::canPress(button)) {
        _steadyButton = nullptr;
        return false;
    }
    const Point at = probe::worldCenter(button);
    if (button == _steadyButton && at.distance(_steadyAt) < 0.5f) {
        ++_steadyFrames;
    } else {
        _steadyButton = button;
        _steadyAt = at;
        _steadyFrames = 0;
    }
    if (_steadyFrames < kSteadyFrames) return false;
    _taps.tap(at);
    _steadyButton = nullptr;
    return true;
}

bool AutoPlayer::handlePopup(UIPopup* popup) {
    _activePopup = popup;
    if (auto* shop = dynamic_cast<LevelUpLayer*>(popup)) {
        handleShop(shop);
        return true;
    }
    const PopupAnswer answer = answerFor(popup, adsWantedFor(popup));
    if (answer.known) return tapWhenSteady(answer.button);
    // Anything else: its first button that can be pressed closes or answers it.
    for (WyButton* button : closeButtonsOf(popup))
        if (tapWhenSteady(button)) return true;
    return false;
}

bool AutoPlayer::handleLoginReward() {
    const auto& screens = ScreenUI::instance()->getScreenStack();
    LoginReward* login = nullptr;
    for (std::size_t i = 0; i < screens.size() && !login; ++i)
        login = dynamic_cast<LoginReward*>(screens.at(i));
    if (!login) return false;
    _activePopup = login;
    if (login->isPaid()) return true;
    if (adsWantedFor(login)) {
        tapWhenSteady(login->getAdButton());
    } else {
        tapWhenSteady(login->getFetchButton());
    }
    return true;
}

void AutoPlayer::handleBattle() {
    GameMainLayer* battle = _battle;
    if (battle->getBattleState() != Fighting) return;
    WyButton* bird = battle->getBirdButton();
    if (!bird || _birdTriedStage == _fightingStage) return;
    if (_frame - _stageStartFrame < kBirdDelayFrames) return;
    // The bird never stands still: tap where it is now, while it is well on the screen.
    if (!probe::canPress(bird)) return;
    _taps.tap(probe::worldCenter(bird));
    _birdTriedStage = _fightingStage;
}

void AutoPlayer::handleShop(LevelUpLayer* shop) {
    if (shop != _shop) {
        _shop = shop;
        _shopActions = 0;
        _shopFrames = 0;
        _shopTries.clear();
        _shopGivenUp.clear();
        _shopLastChoice.clear();
    }
    ++_shopFrames;
    if (shop->isPanelMoving()) return;
    // A free level-up's advertisement is on: leaving now would lose its reward.
    if (!shop->getPendingFreeOffer().isNone() && _shopFrames < kShopAdWaitFrames) return;

    std::optional<Upgrade> choice;
    if (_shopActions < kShopActionLimit)
        choice = chooseUpgrade(*GamePersistence::getInstance(), *GameStatic::getInstance(),
                               ShopContext{adsWantedFor(shop), _lost, _shopStyle}, _shopGivenUp);
    if (!choice) {
        if (_shopLastChoice != "leave") {
            trace("shop: nothing more to buy with %s gold, %s diamonds; next stage",
                  RkGetFormatNumber(GamePersistence::getInstance()->getCurGold()).c_str(),
                  RkGetFormatNumber(GamePersistence::getInstance()->getCurDiamond()).c_str());
            _shopLastChoice = "leave";
        }
        tapWhenSteady(shop->getRestartButton());
        return;
    }
    const Upgrade& best = *choice;
    const std::string key = best.describe();
    if (key != _shopLastChoice) {
        trace("shop: %s", key.c_str());
        _shopLastChoice = key;
    }

    // A choice that goes nowhere (its button missing, dead or never changing the save) is given up
    // for this visit, so one stuck button never holds back the rest.
    auto failed = [&](const char* why, int weight) {
        int& tries = _shopTries[key];
        const bool before = tries >= kShopGiveUp;
        tries += weight;
        if (!before && tries >= kShopGiveUp) {
            trace("shop: giving up %s (%s)", key.c_str(), why);
            _shopGivenUp.insert(key);
        }
    };
    auto tapCounted = [&](WyButton* button) {
        // A tab that was never built (its sheet is damaged) goes nowhere either.
        if (!button) {
            failed("no button", 1);
            return;
        }
        if (tapWhenSteady(button)) {
            ++_shopActions;
            failed("taps change nothing", kShopGiveUp / kShopTapsPerChoice);
        }
    };
    if (best.where == Upgrade::Buff) {
        if (shop->getCurDownMenuTag() != best.id) {
            tapCounted(tabWithTag(shop->getDownTabButtons(), best.id));
            return;
        }
        WyButton* button = probe::pressable(shop->getBuffPanel(), &LevelUpLayer::lvUpBuff);
        if (button) {
            tapCounted(button);
        } else {
            failed("no button", 1);
        }
        return;
    }
    // Rows live on the upgrade panel: slide it in, choose the list, bring the row into view.
    if (shop->getCurDownMenuTag() != kLevelUpTabShowUpgrades) {
        tapCounted(tabWithTag(shop->getDownTabButtons(), kLevelUpTabShowUpgrades));
        return;
    }
    const int list = best.where == Upgrade::WeaponRow ? kLevelUpTabWeapon : kLevelUpTabRole;
    if (shop->getCurUpMenuTag() != list) {
        tapCounted(tabWithTag(shop->getTopTabButtons(), list));
        return;
    }
    MyScrollView* view = list == kLevelUpTabWeapon ? shop->getWeaponListView() : shop->getRoleListView();
    WyButton* target = nullptr;
    if (view) {
        for (WyButton* button : probe::buttonsCalling(view, best.method))
            if (button->getTag() == best.id) target = button;
    }
    if (!target || !target->isTouchEnabled()) {
        failed("no button", 1);
        return;
    }
    if (probe::isScrolledAway(target)) {
        const engine::Rect limit = target->getConditionalTouchRect();
        const Point centre(limit.getMidX(), limit.getMidY());
        // Push the list the way that brings the row towards the middle.
        const float dy = probe::worldCenter(target).y < limit.getMinY() ? 0.35f : -0.35f;
        _taps.drag(centre, Point(centre.x, centre.y + dy * limit.size.height));
        ++_shopActions;
        _steadyButton = nullptr;
        return;
    }
    tapCounted(target);
}

void AutoPlayer::traceEnd(GameMainLayer* battle, int state) {
    const Enemy* enemy = battle->getEnemy();
    const WyProgressBar* bar = battle->getHpBar();
    const int left = battle->getHero() ? battle->getHero()->getBulletsCnt() : 0;
    // What the hero fought with, so the curve can be read against the player's strength.
    GamePersistence* save = GamePersistence::getInstance();
    const int weapon = battle->getHero() ? battle->getHero()->getWeaponId() : 0;
    const Json::Value& levels = save->weaponsInfo[RkStringFromInteger(weapon)];
    trace("end: stage %d %s, hit points %.6g of %.6g left, %d of %d bullets left; weapon %d at power %d, "
          "bullets %d, %.6g a shot, %u heroes",
          _fightingStage, state == Won ? "won" : "lost", enemy ? std::max(0.0, enemy->getHp()) : 0.0,
          bar ? bar->getProgressMax() : 0.0, left, _magazine, weapon, levels["weaponPowerLevel"].asInt(),
          levels["weaponBulletLevel"].asInt(), save->getWeaponPower(weapon),
          save->herosInfo.isObject() ? save->herosInfo.size() : 0u);
}

void AutoPlayer::trace(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    engine::log::debug("autoplay", "frame %llu: %s", static_cast<unsigned long long>(_frame), text);
}

void AutoPlayer::battleCleared(engine::Ref*) {
    GameMainLayer* battle = findBattle();
    if (!battle) return;
    _lost = battle->getBattleState() != Won;
    trace("cleared: stage %d %s with %.6g gold of coins", _fightingStage, _lost ? "lost" : "won",
          battle->getStageGold());
    if (battle->getBattleState() == Won) {
        _report.stageWon(_fightingStage, battle->getStageGold());
    } else {
        _report.stageLost(_fightingStage, battle->getStageGold());
    }
    _lastResultFrame = _frame;
    _report.measureRest(battle, _fightingStage);
}

void AutoPlayer::adsLoaded(engine::Ref*) {
    _adsLoaded = true;
}

void AutoPlayer::adFailed(engine::Ref*) {
    // That popup is answered plainly from now on; later popups try again.
    _adFailedFor = _activePopup;
}

} // namespace host
