#include "host/autoplay/AutoPlayer.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <thread>

#include "Game/ScreenGameLayer/UI/MainLayer/Attacker.h"
#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
#include "Game/ScreenGameLayer/UI/MainLayer/ZoPhysics.h"
#include "data/GamePersistence.h"
#include "data/GameStatic.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "host/App.h"
#include "host/autoplay/SceneProbe.h"
#include "host/services/HostServices.h"
#include "kit/MyScrollView.h"
#include "kit/WyButton.h"
#include "kit/WyUtils.h"
#include "screens/BirdDiamond.h"
#include "screens/BulletSupply.h"
#include "screens/CollectionLayer.h"
#include "screens/LevelUpLayer.h"
#include "screens/LoginReward.h"
#include "screens/OfflineReward.h"
#include "screens/RkAlertView.h"
#include "screens/SetingsLayer.h"
#include "screens/UnlockItem.h"
#include "shell/ScreenUI.h"
#include "shell/WyMessageManager.h"

namespace host {

namespace {

using engine::Point;

// The fire finger holds the battle screen; the tap finger presses buttons.
constexpr int kFireFinger = 7;
constexpr int kTapFinger = 8;
// Frames a button must stand still before it is pressed (it may still be sliding in).
constexpr int kSteadyFrames = 3;
// Frames to leave the game after a tap, and after a drag of a list (it glides on).
constexpr int kAfterTap = 15;
constexpr int kAfterDrag = 45;
// Frames a held finger may go without spending a bullet before it is pressed again.
constexpr std::uint64_t kDeadHoldFrames = 120;
// A stage's bird is tapped once, this long after the stage began.
constexpr std::uint64_t kBirdDelayFrames = 180;
// Frames the run waits, after its last result, for the collection to pay the stage's coins.
constexpr std::uint64_t kCollectWaitFrames = 60ull * 30ull;
// Taps in one shop visit after which the player stops shopping and starts the next stage.
constexpr int kShopActionLimit = 120;
// Frames one shop visit may wait for a free level-up's advertisement before moving on.
constexpr std::uint64_t kShopAdWaitFrames = 60ull * 20ull;
// The heroes of the hero table.
constexpr int kFirstHero = 1001;
constexpr int kLastHero = 1006;
// A weapon unlocking within this many won stages has its price kept back from buffs.
constexpr int kReserveStages = 3;
// One shop choice is given up for the visit after this many taps, or a few times as many frames
// of its button missing (the panel may still be building it).
constexpr int kShopTapsPerChoice = 6;
constexpr int kShopGiveUp = kShopTapsPerChoice * 15;

AutoPlayer* gCurrent = nullptr;

GameMainLayer* findIn(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* battle = dynamic_cast<GameMainLayer*>(node)) return battle;
    for (engine::Node* child : node->getChildren()) {
        if (GameMainLayer* found = findIn(child)) return found;
    }
    return nullptr;
}

WyButton* tabWithTag(const std::vector<WyButton*>& tabs, int tag) {
    for (WyButton* tab : tabs)
        if (tab && tab->getTag() == tag) return tab;
    return nullptr;
}

// One thing the shop sells, and where its button is.
const char* buffKeyOf(int tab) {
    return tab == kLevelUpTabSpeedBuff ? "speedBuffLevel" : "goldBuffLevel";
}

} // namespace

AutoPlayer::AutoPlayer(int stages, std::FILE* out) : _stages(stages), _out(out ? out : stdout) {}

AutoPlayer::~AutoPlayer() {
    if (_subscribed) WyMessageManager::getInstance()->removeAllObserversForTarget(this);
    if (_battle) _battle->release();
    if (gCurrent == this) gCurrent = nullptr;
}

void AutoPlayer::install(int stages) {
    // One player for the whole process, like the game's own services.
    AutoPlayer* player = new AutoPlayer(stages);
    gCurrent = player;
    // Before the start, so the first "advertisement loaded" announcement is heard.
    WyMessageManager* bus = WyMessageManager::getInstance();
    bus->registerObserver(kMsgRewardAdLoaded, player, &AutoPlayer::adsLoaded);
    bus->registerObserver(kMsgAdsNotAvailable, player, &AutoPlayer::adFailed);
    bus->registerObserver(kMsgRewardAdShowFailed, player, &AutoPlayer::adFailed);
    bus->registerObserver(kMsgBattleCleared, player, &AutoPlayer::battleCleared);
    player->_subscribed = true;
    addFrameHook([player](std::uint64_t frame) {
        bool goOn = player->tick(frame);
        std::fflush(player->_out);
        return goOn;
    });
    // A run cut short (a frame limit, Ctrl-C, SIGTERM) still says what was played.
    addEndHook([player] { player->finish(); });
}

void AutoPlayer::finish() {
    if (_summarised) return;
    _summarised = true;
    std::fprintf(_out, "%s\n", summary().c_str());
    std::fflush(_out);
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
    _battle = findIn(engine::Director::getInstance()->getRunningScene());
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

void AutoPlayer::trackGold() {
    const double gold = GamePersistence::getInstance()->getCurGold();
    if (_lastGold >= 0.0) {
        const double change = gold - _lastGold;
        if (change > 0.0) {
            _goldEarned += change;
            // The first pay after a result is its collection, all at once: the stage's own coins,
            // then the bonus.
            _stageGoldEarned += std::min(change, _uncollectedStageGold);
            _uncollectedStageGold = 0.0;
        }
        if (change < 0.0) _goldSpent -= change;
    }
    _lastGold = gold;
}

std::string AutoPlayer::summary() const {
    char text[320];
    std::snprintf(text, sizeof text,
                  "%d %s: %d won, %d lost; gold %s earned (stages %s, rewards %s), %s spent; %llu frames, "
                  "%.1f s of play",
                  _results, _results == 1 ? "stage" : "stages", _won, _lost,
                  RkGetFormatNumber(_goldEarned).c_str(), RkGetFormatNumber(_stageGoldEarned).c_str(),
                  RkGetFormatNumber(std::max(0.0, _goldEarned - _stageGoldEarned)).c_str(),
                  RkGetFormatNumber(_goldSpent).c_str(), static_cast<unsigned long long>(_frame),
                  static_cast<double>(_frame) / 60.0);
    return text;
}

bool AutoPlayer::tick(std::uint64_t frame) {
    _frame = frame;
    // The last result's coins are paid by its collection: the run ends once they are saved (or the
    // collection has had long enough).
    const bool collecting = _uncollectedStageGold > 0.0 && frame - _lastResultFrame < kCollectWaitFrames;
    if (_stages >= 0 && _results >= _stages && !collecting) {
        finish();
        return false;
    }
    if (frame - _lastResultFrame > kStallFrames) {
        std::fprintf(stderr, "swingshot: autoplay: no stage result in %llu frames\n",
                     static_cast<unsigned long long>(kStallFrames));
        finish();
        requestExit(1);
        return false;
    }
    // An advertisement (or the first one loading) takes the host real time unless it counts game
    // frames; then a run waits for it at the pace of a device instead of racing past it.
    if (!HostServices::usesFrameClock() && HostServices::pendingAdRequests() > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
    GameMainLayer* battle = findBattle();
    if (!battle || !battle->isRunning()) return true;
    trackGold();

    ScreenUI* ui = ScreenUI::instance();
    const bool fighting = battle->getBattleState() == Fighting;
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
        if (!_holding && clear) {
            press();
            _heldBullets = bullets;
            _heldSince = frame;
        }
    } else if (_holding) {
        lift();
    }

    if (!_gestures.empty()) {
        playGestures();
        return true;
    }
    if (_wait > 0) {
        --_wait;
        return true;
    }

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
    _gestures.push_back(Gesture{0, at});
    _gestures.push_back(Gesture{2, at});
    _steadyButton = nullptr;
    return true;
}

void AutoPlayer::drag(const Point& from, const Point& to) {
    _dragging = true;
    _gestures.push_back(Gesture{0, from});
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        _gestures.push_back(Gesture{1, Point(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t)});
    }
    _gestures.push_back(Gesture{2, to});
}

void AutoPlayer::playGestures() {
    engine::Director* director = engine::Director::getInstance();
    const Gesture g = _gestures.front();
    _gestures.pop_front();
    const Point view = director->convertToUI(g.at);
    if (g.kind == 0) director->queueTouchBegan(kTapFinger, view);
    if (g.kind == 1) director->queueTouchMoved(kTapFinger, view);
    if (g.kind == 2) {
        director->queueTouchEnded(kTapFinger, view);
        _wait = _dragging ? kAfterDrag : kAfterTap;
        _dragging = false;
    }
}

bool AutoPlayer::handlePopup(UIPopup* popup) {
    _activePopup = popup;
    if (auto* alert = dynamic_cast<RkAlertView*>(popup)) return tapWhenSteady(alert->getOkButton());
    if (auto* notice = dynamic_cast<UnlockItem*>(popup)) {
        for (WyButton* ok : probe::buttonsCalling(notice, &UIPopup::onCloseSender))
            if (tapWhenSteady(ok)) return true;
        return false;
    }
    if (auto* settings = dynamic_cast<SetingsLayer*>(popup)) return tapWhenSteady(settings->getCloseButton());
    if (auto* bird = dynamic_cast<BirdDiamond*>(popup)) {
        // With advertisements the diamond button goes dead until the answer comes; wait for it.
        if (adsWantedFor(bird)) return tapWhenSteady(bird->getDiamondButton());
        return tapWhenSteady(bird->getCloseButton());
    }
    if (auto* supply = dynamic_cast<BulletSupply*>(popup)) {
        if (adsWantedFor(supply)) return tapWhenSteady(supply->getSupplyButton());
        return tapWhenSteady(supply->getCloseButton());
    }
    if (auto* collection = dynamic_cast<CollectionLayer*>(popup)) {
        // The wheel's button spins, then collects the multiplied amount.
        if (collection->getWheelButton()) return tapWhenSteady(collection->getWheelButton());
        if (adsWantedFor(collection)) return tapWhenSteady(collection->getAdButton());
        return tapWhenSteady(collection->getCollectButton());
    }
    if (auto* offline = dynamic_cast<OfflineReward*>(popup)) {
        if (offline->getWheelButton()) return tapWhenSteady(offline->getWheelButton());
        if (adsWantedFor(offline)) return tapWhenSteady(offline->getAdButton());
        return tapWhenSteady(offline->getCollectButton());
    }
    if (auto* shop = dynamic_cast<LevelUpLayer*>(popup)) {
        handleShop(shop);
        return true;
    }
    // Anything else: its first button that can be pressed closes or answers it.
    for (WyButton* button : probe::buttonsCalling(popup, &UIPopup::onCloseSender))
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
    const Point at = probe::worldCenter(bird);
    _gestures.push_back(Gesture{0, at});
    _gestures.push_back(Gesture{2, at});
    _birdTriedStage = _fightingStage;
}

void AutoPlayer::handleShop(LevelUpLayer* shop) {
    if (shop != _shop) {
        _shop = shop;
        _shopActions = 0;
        _shopFrames = 0;
        _shopTries.clear();
        _shopLastChoice.clear();
    }
    ++_shopFrames;
    if (shop->isPanelMoving()) return;
    // A free level-up's advertisement is on: leaving now would lose its reward.
    if (!shop->getPendingFreeOffer().isNone() && _shopFrames < kShopAdWaitFrames) return;

    Upgrade best;
    const bool found = _shopActions < kShopActionLimit && chooseUpgrade(shop, best);
    if (!found) {
        if (_shopLastChoice != "leave") {
            trace("shop: nothing more to buy with %s gold, %s diamonds; next stage",
                  RkGetFormatNumber(GamePersistence::getInstance()->getCurGold()).c_str(),
                  RkGetFormatNumber(GamePersistence::getInstance()->getCurDiamond()).c_str());
            _shopLastChoice = "leave";
        }
        tapWhenSteady(shop->getRestartButton());
        return;
    }
    const std::string choice = best.what + std::string(" ") + std::to_string(best.id) + " for " +
                               RkGetFormatNumber(best.price) + (best.diamonds ? " diamonds" : " gold");
    if (choice != _shopLastChoice) {
        trace("shop: %s", choice.c_str());
        _shopLastChoice = choice;
    }

    // A choice that goes nowhere (its button missing, dead or never changing the save) is given up
    // for this visit, so one stuck button never holds back the rest.
    const std::string key = choice;
    auto failed = [&](const char* why, int weight) {
        int& tries = _shopTries[key];
        const bool before = tries >= kShopGiveUp;
        tries += weight;
        if (!before && tries >= kShopGiveUp) trace("shop: giving up %s (%s)", choice.c_str(), why);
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
        drag(centre, Point(centre.x, centre.y + dy * limit.size.height));
        ++_shopActions;
        _steadyButton = nullptr;
        return;
    }
    tapCounted(target);
}

bool AutoPlayer::chooseUpgrade(LevelUpLayer* shop, Upgrade& best) {
    GamePersistence* save = GamePersistence::getInstance();
    GameStatic* tables = GameStatic::getInstance();
    const bool adsOn = adsWantedFor(shop);
    std::vector<Upgrade> offers;
    auto offer = [&](Upgrade::Where where, engine::SEL_CallFuncN method, int id, double price, bool diamonds,
                     const char* what) {
        Upgrade u{where, method, id, price, diamonds, what};
        const std::string key = what + std::string(" ") + std::to_string(id) + " for " +
                                RkGetFormatNumber(price) + (diamonds ? " diamonds" : " gold");
        auto tried = _shopTries.find(key);
        if (tried != _shopTries.end() && tried->second >= kShopGiveUp) return;
        offers.push_back(u);
    };

    // Weapons, from the save: the list's rows follow it. A weapon is worth levelling only while
    // someone carries it; a new one is worth buying only when it is newer than the one in use
    // (buying puts it in use).
    const int inUse = save->getCurWeaponId();
    int saveFor = 0;
    std::vector<int> weapons;
    for (const std::string& name : tables->weaponTable.getMemberNames())
        weapons.push_back(std::atoi(name.c_str()));
    std::sort(weapons.begin(), weapons.end());
    // The next weapon to unlock, when only a few stages away: buffs leave its price.
    double reserve = 0.0;
    int nextUnlock = 0;
    for (int id : weapons) {
        if (id <= 0) continue;
        const int unlock = tables->getWeaponUnloclStage(id);
        if (save->getCurStage() <= unlock) {
            if (id > inUse && !save->weaponOwned(id) && (!nextUnlock || unlock < nextUnlock)) {
                nextUnlock = unlock;
                if (unlock + 1 - save->getCurStage() <= kReserveStages) reserve = save->getWeaponPrice(id);
            }
            continue;
        }
        if (!save->weaponOwned(id)) {
            if (id > inUse) saveFor = id; // the newest on sale
            continue;
        }
        if (!_battle || _battle->getWeaponOwnerId(id) <= 0) continue;
        if (!save->isPowerMaxLevel(id)) {
            if (save->isPoweLevelUpFree(id)) {
                if (adsOn)
                    offer(Upgrade::WeaponRow, engine::callfuncN_selector(&LevelUpLayer::lvUpPowerForFree), id,
                          0.0, false, "free power level of");
            } else {
                offer(Upgrade::WeaponRow, engine::callfuncN_selector(&LevelUpLayer::lvUpPower), id,
                      save->getPowerLvUpPrice(id), false, "power level of");
            }
        }
        if (!save->isBulletMaxLevel(id)) {
            if (save->isBulletLevelUpFree(id)) {
                if (adsOn)
                    offer(Upgrade::WeaponRow, engine::callfuncN_selector(&LevelUpLayer::lvUpBulletForFree),
                          id, 0.0, false, "free bullet level of");
            } else {
                offer(Upgrade::WeaponRow, engine::callfuncN_selector(&LevelUpLayer::lvUpBullet), id,
                      save->getBulletLvUpPrice(id), false, "bullet level of");
            }
        }
    }
    const std::size_t weaponOffers = offers.size();
    if (saveFor)
        offer(Upgrade::WeaponRow, engine::callfuncN_selector(&LevelUpLayer::buyWeapon), saveFor,
              save->getWeaponPrice(saveFor), false, "weapon");
    // A weapon given up for this visit (its button never worked) is not saved for.
    const bool saving = offers.size() > weaponOffers;

    // Heroes, paid in diamonds.
    for (int id = kFirstHero; id <= kLastHero; ++id) {
        if (save->getCurStage() <= tables->getRoleUnloclStage(id)) continue;
        if (!save->roleOwned(id)) {
            offer(Upgrade::HeroRow, engine::callfuncN_selector(&LevelUpLayer::buyRole), id,
                  save->getRolePrice(id), true, "hero");
        } else if (save->isRoleMaxLevel(id)) {
            continue;
        } else if (save->isRoleLevelUpFree(id)) {
            if (adsOn)
                offer(Upgrade::HeroRow, engine::callfuncN_selector(&LevelUpLayer::lvUpRoleForFree), id, 0.0,
                      true, "free level of hero");
        } else {
            offer(Upgrade::HeroRow, engine::callfuncN_selector(&LevelUpLayer::lvUpRole), id,
                  save->getRoleLvUpPrice(id), true, "level of hero");
        }
    }
    for (int tab : {kLevelUpTabSpeedBuff, kLevelUpTabGoldBuff}) {
        const char* key = buffKeyOf(tab);
        if (save->isBuffMaxLevel(key)) continue;
        offer(Upgrade::Buff, engine::callfuncN_selector(&LevelUpLayer::lvUpBuff), tab,
              save->getBuffLvUpPrice(key), false, tab == kLevelUpTabSpeedBuff ? "speed buff" : "gold buff");
    }

    // Free first, then diamonds (they buy nothing else), then the newer weapon once affordable;
    // while saving for it no other gold is spent; otherwise the cheapest gold upgrade (a buff only
    // when it leaves the next weapon's price). Among equals the earlier kind wins (weapons, heroes, buffs).
    const Upgrade* pick = nullptr;
    auto better = [&](const Upgrade& u) { return !pick || u.price < pick->price; };
    for (const Upgrade& u : offers)
        if (u.price == 0.0 && better(u)) pick = &u;
    for (const Upgrade& u : offers)
        if (!pick && u.diamonds && save->enoughDiamond(u.price) && better(u)) pick = &u;
    if (pick) {
        best = *pick;
        return true;
    }
    if (saving) {
        const Upgrade& weapon = offers[weaponOffers];
        if (!save->enoughGold(weapon.price)) return false;
        best = weapon;
        return true;
    }
    const double spare = save->getCurGold() - reserve;
    for (const Upgrade& u : offers)
        if (!u.diamonds && u.price > 0.0 && save->enoughGold(u.price) &&
            (u.where != Upgrade::Buff || u.price <= spare) && better(u))
            pick = &u;
    if (!pick) return false;
    best = *pick;
    return true;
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
    if (battle->getBattleState() == Won) {
        ++_won;
        _lastResult = "stage " + std::to_string(_fightingStage) + " won, " +
                      RkGetFormatNumber(battle->getStageGold()) + " gold";
    } else {
        ++_lost;
        _lastResult = "stage " + std::to_string(_fightingStage) + " lost";
    }
    std::fprintf(_out, "%s\n", _lastResult.c_str());
    // Paid by the collection that follows, won or lost.
    _uncollectedStageGold = std::max(0.0, battle->getStageGold());
    ++_results;
    _lastResultFrame = _frame;

    Rest rest;
    rest.stage = _fightingStage;
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    rest.nodes = probe::countNodes(scene, battle->getStagePanel());
    rest.labels = probe::countLabels(scene, battle->getStagePanel());
    rest.followers = battle->getFollowers().size();
    if (b2World* world = ZoPhysics::sharedPhysics()->getWorld()) rest.bodies = world->GetBodyCount();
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

void AutoPlayer::adsLoaded(engine::Ref*) {
    _adsLoaded = true;
}

void AutoPlayer::adFailed(engine::Ref*) {
    // That popup is answered plainly from now on; later popups try again.
    _adFailedFor = _activePopup;
}

} // namespace host
