/*
 * Builds the upgrade shop from three panels that start off screen, and runs its tabs, its slides
 * and its queue of free level-ups. makeContent builds everything once and opens the first tabs
 * through the same handlers a press uses. The upgrade panel stays above the screen until its lower
 * tab slides it in. A free level-up waits in _pendingOffers from the request until a failure drops
 * it or a reward takes it out. Leaving slides the panels away, then starts the battle's next stage
 * and closes the shop.
 */
#include "screens/LevelUpLayer.h"

#include <algorithm>

#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
#include "data/GamePersistence.h"
#include "data/GameStatic.h"
#include "engine/actions/Actions.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Sprite.h"
#include "kit/MyScrollView.h"
#include "kit/WyActions.h"
#include "kit/WyButton.h"
#include "kit/WyUtils.h"
#include "screens/PopupParts.h"
#include "screens/PopupSeams.h"
#include "shell/GameLayer.h"
#include "shell/ScreenUI.h"
#include "shell/WyMessageManager.h"
#include "shell/WyPlatform.h"

using engine::Point;
using engine::Size;

namespace {

// The overlay is the tab's picture and is used for both the normal and the pressed state.
struct TabSpec {
    int tag;
    const char* overlay;
};
constexpr TabSpec kTopTabs[] = {
    {kLevelUpTabWeapon, "menu_weapon.png"},
    {kLevelUpTabRole, "menu_role.png"},
    {kLevelUpTabVip, "menu_vip.png"},
};
constexpr TabSpec kDownTabs[] = {
    {kLevelUpTabSpeedBuff, "menu_speedBuff.png"},
    {kLevelUpTabShowUpgrades, "menu_showUpLayer.png"},
    {kLevelUpTabGoldBuff, "menu_goldBuff.png"},
};
// Tab centres as fractions of the bar's width, shared by both rows of three.
constexpr float kTabX[] = {0.2f, 0.5f, 0.8f};

// The handlers and the status updates know a tab by its tag alone, so it is set here for both
// rows.
WyButton* makeTab(const TabSpec& spec, int priority, LevelUpLayer* target,
                  void (LevelUpLayer::*callback)(engine::Ref*)) {
    WyButton* tab =
        WyButton::buttonWithStatus("menuUpBtn_normal.png", "menuUpBtn_press.png", spec.overlay, spec.overlay,
                                   priority, target, engine::callfuncN_selector(callback));
    if (tab) tab->setTag(spec.tag);
    return tab;
}

// A plate of the currency bar with its icon and amount label; answers the label.
engine::LabelBMFont* addCurrencyPlate(engine::Node* bar, const Point& pos, const char* icon, float iconScale,
                                      double amount) {
    engine::Sprite* plate = addFrameSprite(bar, "coin_bottom.png", pos);
    // The null answer is kept as the label, and updateSelfGold and updateSelfDiamond then skip it.
    if (!plate) return nullptr;
    const Size s = plate->getContentSize();
    if (engine::Sprite* mark = addFrameSprite(plate, icon, Point(0.2f * s.width, 0.5f * s.height)))
        mark->setScale(iconScale);
    return addArtLabel(plate, RkGetFormatNumber(amount), Point(0.4f * s.width, 0.6f * s.height),
                       Point(0.f, 0.5f));
}

} // namespace

// The shop is filled before it is added to the game layer, so it enters with its content complete.
// Answers null when it could not be created.
LevelUpLayer* LevelUpLayer::show(GameMainLayer* battle) {
    LevelUpLayer* shop = create();
    if (!shop) return nullptr;
    shop->makeContent(battle);
    ScreenUI::instance()->addGameLayerChild(shop);
    return shop;
}

LevelUpLayer::LevelUpLayer() = default;

LevelUpLayer::~LevelUpLayer() = default;

bool LevelUpLayer::init() {
    return UIPopup::init();
}

void LevelUpLayer::makeContent(GameMainLayer* battle) {
    // The upgrade panel doubles as the mark that the content exists, so a second call neither
    // builds nor resets anything.
    if (_upgradePanel) return;
    const float W = GameLayer::getScreenSize().width;
    const float H = GameLayer::getScreenSize().height;
    GamePersistence* save = GamePersistence::getInstance();

    _battle = battle;
    _afterLoss = battle && battle->getBattleState() == Lost;
    _upgradePanel = engine::Node::create();
    // The upgrade panel and currency bar wait one screen height above their place, the bottom
    // panel one below. Position (0, 0) is the resting place of all three.
    _upgradePanel->setPosition(Point(0, H));
    _currencyBar = engine::Node::create();
    _currencyBar->setPosition(Point(0, H));
    _bottomPanel = engine::Node::create();
    _bottomPanel->setPosition(Point(0, -H));
    addChild(_upgradePanel);
    addChild(_currencyBar);
    addChild(_bottomPanel);

    // Must precede the opening of the first tabs: upMenuBtnDown ignores a tag equal to the current
    // one, and showRoleList builds a list just when its pointer is null.
    _selectedWeaponBtn = nullptr;
    _selectedRoleBtn = nullptr;
    _curUpMenuTag = kLevelUpTabNone;
    _goldLabel = nullptr;
    _diamondLabel = nullptr;
    _weaponListView = nullptr;
    _roleListView = nullptr;
    _restartBtn = nullptr;
    _isPanelMoving = false;
    _pendingOffers.clear();
    _upMenuBtns.clear();

    _goldLabel = addCurrencyPlate(_currencyBar, Point(0.3f * W, 0.95f * H), "fight_gold.png", 0.8f,
                                  save->getCurGold());
    _diamondLabel = addCurrencyPlate(_currencyBar, Point(0.7f * W, 0.95f * H), "fight_diamond.png", 1.f,
                                     save->getCurDiamond());

    engine::Sprite* tabBar =
        addFrameSprite(_upgradePanel, "fight_tongyong_bottom.png", Point(0.5f * W, 0.65f * H));
    for (int i = 0; i < 3; ++i) {
        // One less than the shop's own priority: served before the rows and lists.
        WyButton* tab = makeTab(kTopTabs[i], getTouchPriority() - 1, this, &LevelUpLayer::upMenuBtnDown);
        if (!tab) continue;
        if (tabBar) {
            const Size bar = tabBar->getContentSize();
            // Half its own height below the bar's lower edge, so the top of the tab touches the
            // bar.
            tab->setPosition(Point(kTabX[i] * bar.width, -0.5f * tab->getContentSize().height));
            tabBar->addChild(tab);
        }
        _upMenuBtns.push_back(tab);
    }
    // A separate loop, because opening a tab sets the status of every tab in _upMenuBtns and the
    // row has to be complete by then.
    for (WyButton* tab : _upMenuBtns) {
        if (tab->getTag() == kLevelUpTabWeapon) upMenuBtnDown(tab);
    }

    // The unlocked item is announced when the bar has landed after one second, not during its
    // fall.
    _currencyBar->runAction(
        engine::Sequence::create({engine::EaseBounceOut::create(engine::MoveTo::create(1.f, Point(0, 0))),
                                  engine::CallFunc::create(this, &LevelUpLayer::showUnlockItem)}));

    _downMenuBtns.clear();
    _curDownMenuTag = kLevelUpTabNone;

    // A pressable area without a picture of its own, as wide as the screen. Centred at half the
    // height, it covers 0.35 H to 0.65 H; moveWeaponUpLayer lowers it while the upgrades are
    // shown.
    _restartBtn =
        WyButton::buttonWithSize(Size(W, 0.3f * H), getTouchPriority(), this,
                                 engine::callfuncN_selector(&LevelUpLayer::restartGame), kButtonPressScale);
    if (_restartBtn) {
        _restartBtn->setPosition(Point(0.5f * W, 0.5f * H));
        _bottomPanel->addChild(_restartBtn);
        const Size r = _restartBtn->getContentSize();
        if (engine::Sprite* label =
                addFrameSprite(_restartBtn, "restartLabel.png", Point(0.5f * r.width, 0.51f * r.height))) {
            label->runAction(createBreathAnimationAction(1.f));
            if (engine::Sprite* finger = engine::Sprite::createWithSpriteFrameName("restartFinger.png")) {
                // Placed just right of the label: with a label 200 wide and a finger 40 wide, the
                // centre is at 220 and the left edge at 200. As the label's child it breathes
                // along with it.
                finger->setPosition(
                    Point(label->getContentSize().width + 0.5f * finger->getContentSize().width, 0.f));
                label->addChild(finger);
            }
        }
    }

    engine::Sprite* buffBar =
        addFrameSprite(_bottomPanel, "Weapons_di2.png", Point(0.5f * W, 0.f), Point(0.5f, 0.f));
    // Has to exist before a buff tab is opened below, since makeBuffContent returns without it. It
    // takes the bar's size because that content is placed by fractions of the panel.
    _buffPanel = engine::Node::create();
    if (buffBar) {
        _buffPanel->setContentSize(buffBar->getContentSize());
        buffBar->addChild(_buffPanel);
    } else {
        _bottomPanel->addChild(_buffPanel);
    }
    for (int i = 0; i < 3; ++i) {
        WyButton* tab = makeTab(kDownTabs[i], getTouchPriority(), this, &LevelUpLayer::downMenuBtnDown);
        if (!tab) continue;
        if (buffBar) {
            const Size bar = buffBar->getContentSize();
            // Half its own height above the bar's upper edge, so the tab stands on the bar.
            tab->setPosition(Point(kTabX[i] * bar.width, bar.height + 0.5f * tab->getContentSize().height));
            buffBar->addChild(tab);
        }
        _downMenuBtns.push_back(tab);
    }
    // Opening the speed tab fills the buff bar and leaves the upgrade panel parked above the
    // screen.
    for (WyButton* tab : _downMenuBtns) {
        if (tab->getTag() == kLevelUpTabSpeedBuff) downMenuBtnDown(tab);
        // The help after a loss is in the upgrades: their tab points at it too.
        if (tab->getTag() == kLevelUpTabShowUpgrades && _helpGlow) addPulsingGlow(tab, "levelUpTabHint.png");
    }

    _bottomPanel->runAction(engine::EaseBounceOut::create(engine::MoveTo::create(0.8f, Point(0, 0))));
}

// Two messages report an advertisement that did not run, and both end the oldest request. The
// other three each bring the reward for one kind of free level-up.
std::vector<MessageSubscription> LevelUpLayer::subscriptions() const {
    return {hear(kMsgAdsNotAvailable, &LevelUpLayer::showAdsFailed),
            hear(kMsgRewardAdShowFailed, &LevelUpLayer::showAdsFailed),
            hear(kMsgAdRewardPowerLevelUp, &LevelUpLayer::lvUpPowerForFreeSuc),
            hear(kMsgAdRewardBulletLevelUp, &LevelUpLayer::lvUpBulletForFreeSuc),
            hear(kMsgAdRewardRoleLevelUp, &LevelUpLayer::lvUpRoleForFreeSuc)};
}

void LevelUpLayer::upMenuBtnDown(engine::Ref* sender) {
    auto* tab = dynamic_cast<engine::Node*>(sender);
    if (!tab) return;
    const int tag = tab->getTag();
    // Answered before the current tag changes, so the open list and the marked tab stay as they
    // were.
    if (tag == kLevelUpTabVip) {
        WyMessageManager::getInstance()->postMessage(kMsgVipNotOpen);
        return;
    }
    // The open tab does nothing when pressed again, so its list is not shown or built twice.
    if (tag == _curUpMenuTag) return;
    _curUpMenuTag = tag;
    updateUpMenuBtns(tag);
    if (tag == kLevelUpTabWeapon)
        showWeaponList();
    else if (tag == kLevelUpTabRole)
        showRoleList();
}

void LevelUpLayer::downMenuBtnDown(engine::Ref* sender) {
    auto* tab = dynamic_cast<engine::Node*>(sender);
    if (!tab) return;
    const int tag = tab->getTag();
    if (tag == _curDownMenuTag) return;
    // moveWeaponUpLayer switches between shown and hidden, so it is called once on leaving the
    // upgrades tab and once on entering it. The old tag has to be tested before it is overwritten
    // on the next line.
    if (_curDownMenuTag == kLevelUpTabShowUpgrades) moveWeaponUpLayer();
    _curDownMenuTag = tag;
    updateDownMenuBtns(tag);
    if (tag != kLevelUpTabShowUpgrades) {
        makeBuffContent(tag);
    } else {
        // The buff bar stays empty while the upgrades are shown; afterDiscountChange respects this
        // by checking the current tag.
        if (_buffPanel) _buffPanel->removeAllChildrenWithCleanup(true);
        moveWeaponUpLayer();
    }
}

void LevelUpLayer::updateUpMenuBtns(int tag) {
    for (WyButton* tab : _upMenuBtns)
        tab->setStatus(tab->getTag() == tag);
}

void LevelUpLayer::updateDownMenuBtns(int tag) {
    for (WyButton* tab : _downMenuBtns)
        tab->setStatus(tab->getTag() == tag);
}

void LevelUpLayer::setDownMenuEnable(bool enable) {
    for (WyButton* tab : _downMenuBtns)
        tab->setTouchEnabled(enable);
}

// Slides the upgrade panel in or out, choosing the direction from where it stands. The lower tabs
// are off during the slide, so a second press cannot part the current tag from the panel's
// position.
void LevelUpLayer::moveWeaponUpLayer() {
    setDownMenuEnable(false);
    if (_isPanelMoving || !_upgradePanel) return;
    _isPanelMoving = true;
    const float H = GameLayer::getScreenSize().height;
    auto* over = engine::CallFunc::create(this, &LevelUpLayer::weaponUpLayerMoveOver);
    // At H or higher the panel is parked, so it comes in; otherwise it goes out by one screen
    // height.
    if (_upgradePanel->getPositionY() >= H) {
        _upgradePanel->runAction(engine::Sequence::create({engine::MoveTo::create(0.8f, Point(0, 0)), over}));
        // Waits 0.5 s and moves for 0.3 s, so it arrives together with the panel after 0.8 s. On
        // the way out it returns at once.
        if (_restartBtn)
            _restartBtn->runAction(engine::Sequence::create(
                {engine::DelayTime::create(0.5f),
                 engine::MoveTo::create(0.3f, Point(_restartBtn->getPositionX(), 0.25f * H))}));
    } else {
        _upgradePanel->runAction(engine::Sequence::create({engine::MoveBy::create(0.8f, Point(0, H)), over}));
        if (_restartBtn)
            _restartBtn->runAction(
                engine::MoveTo::create(0.3f, Point(_restartBtn->getPositionX(), 0.5f * H)));
    }
}

// Ends a slide in either direction: the next one is allowed and the lower tabs respond again.
void LevelUpLayer::weaponUpLayerMoveOver() {
    _isPanelMoving = false;
    setDownMenuEnable(true);
}

// The label holds plain text and does not follow the save, so this is called after gold has been
// spent.
void LevelUpLayer::updateSelfGold() {
    if (_goldLabel) _goldLabel->setString(RkGetFormatNumber(GamePersistence::getInstance()->getCurGold()));
}

void LevelUpLayer::updateSelfDiamond() {
    if (_diamondLabel)
        _diamondLabel->setString(RkGetFormatNumber(GamePersistence::getInstance()->getCurDiamond()));
}

void LevelUpLayer::restartGame(engine::Ref* sender) {
    if (auto* button = dynamic_cast<WyButton*>(sender)) button->setTouchEnabled(false);
    // One stage per shop, whatever else presses the area while it slides.
    if (_leaving) return;
    _leaving = true;
    const float H = GameLayer::getScreenSize().height;
    // Moving to a fixed point suits both cases: a shown panel slides out, a parked one stays in
    // place. Either way newStage follows after one second.
    _upgradePanel->runAction(engine::Sequence::create(
        {engine::MoveTo::create(1.f, Point(0, H)), engine::CallFunc::create(this, &LevelUpLayer::newStage)}));
    _currencyBar->runAction(engine::MoveTo::create(1.f, Point(0, H)));
    _bottomPanel->runAction(engine::MoveTo::create(1.f, Point(0, -H)));
}

void LevelUpLayer::newStage() {
    if (_stageStarted) return;
    _stageStarted = true;
    // The close removes this shop: keep it alive to the end of the call.
    retain();
    // Without a battle the shop simply closes.
    if (_battle) _battle->newStage();
    onClose();
    release();
}

void LevelUpLayer::showUnlockItem() {
    if (!_battle) return;
    const int weapon = _battle->getUnlockedWeaponId();
    const int hero = _battle->getUnlockedHeroId();
    // An id of zero or less counts as nothing unlocked. The leading colons call the free function;
    // without them the method would call itself.
    if (weapon > 0 || hero > 0) ::showUnlockItem(weapon, hero);
}

// Works out the place from the button's position on screen, so the button must still have a
// parent. On a screen 640 wide, a button at x 512 and 80 high gives x 128 and a point 16 below its
// centre.
void LevelUpLayer::makeBuyEffect(engine::Node* node) {
    if (!node || !node->getParent()) return;
    Point p = node->getParent()->convertToWorldSpace(node->getPosition());
    p.y -= 0.2f * node->getContentSize().height;
    p.x -= 0.6f * GameLayer::getScreenSize().width;
    levelUpEffect(_upgradePanel, "effect/renwujiesuo", p);
}

void LevelUpLayer::makeLvUpEffect(const Point& point) {
    levelUpEffect(_upgradePanel, "effect/wuqishengji", point);
}

// Has to be called before the list is rebuilt, while the button is in its row. A null or detached
// button gives the origin; dy moves the point up or down.
Point LevelUpLayer::lvUpEffectPoint(engine::Node* button, float dy) const {
    if (!button || !button->getParent()) return Point();
    Point p = button->getParent()->convertToWorldSpace(button->getPosition());
    return Point(p.x - 0.6f * GameLayer::getScreenSize().width, p.y + dy);
}

// Free level-ups.

void LevelUpLayer::showAdsFailed(engine::Ref*) {
    // The messages do not say which request failed, so the oldest one is taken. With none waiting
    // there is no button to turn back on.
    if (_pendingOffers.empty()) return;
    const LevelUpFreeOffer offer = _pendingOffers.front();
    // The request is over: a late reward for it is no longer expected.
    _pendingOffers.erase(_pendingOffers.begin());
    if (WyButton* button = freeOfferButton(offer)) button->setTouchEnabled(true);
}

LevelUpFreeOffer LevelUpLayer::getPendingFreeOffer() const {
    return _pendingOffers.empty() ? LevelUpFreeOffer() : _pendingOffers.front();
}

WyButton* LevelUpLayer::getPendingFreeOfferButton() const {
    return freeOfferButton(getPendingFreeOffer());
}

// Offers are matched by value and the button is looked up when needed, because a rebuilt list has
// new buttons for the same offers. Null means no row currently shows the offer.
WyButton* LevelUpLayer::freeOfferButton(const LevelUpFreeOffer& offer) const {
    if (offer.isNone()) return nullptr;
    for (const FreeOfferButton& entry : _freeOfferButtons) {
        if (entry.offer == offer) return entry.button;
    }
    return nullptr;
}

// Call before one list is rebuilt, so no entry points to a button about to be removed. With true
// the hero entries go and the weapon entries stay; with false it is the reverse. Waiting requests
// are not touched.
void LevelUpLayer::forgetFreeOfferButtons(bool roles) {
    std::vector<FreeOfferButton> kept;
    for (const FreeOfferButton& entry : _freeOfferButtons) {
        if ((entry.offer.kind == kMsgAdRewardRoleLevelUp) != roles) kept.push_back(entry);
    }
    _freeOfferButtons.swap(kept);
}

WyButton* LevelUpLayer::addFreeOfferButton(engine::Node* parent, const char* frame,
                                           const LevelUpFreeOffer& offer, MyScrollView* view,
                                           void (LevelUpLayer::*callback)(engine::Ref*), const Point& pos) {
    WyButton* button = addRowButton(parent, frame, offer.id, view, callback, pos);
    if (!button) return nullptr;
    // One request at a time per offer: one waiting for its advertisement stays off.
    if (std::find(_pendingOffers.begin(), _pendingOffers.end(), offer) != _pendingOffers.end())
        button->setTouchEnabled(false);
    // Registered so that a reward or a failure arriving later can find the button.
    _freeOfferButtons.push_back(FreeOfferButton{offer, button});
    return button;
}

void LevelUpLayer::requestFreeOffer(engine::Ref* sender, const LevelUpFreeOffer& offer,
                                    const char* placement) {
    // Each request keeps waiting for its own answer; another one asked meanwhile does not replace it.
    if (std::find(_pendingOffers.begin(), _pendingOffers.end(), offer) == _pendingOffers.end())
        _pendingOffers.push_back(offer);
    // Queueing and switching off come before the advertisement is asked for, so even an immediate
    // answer finds the offer waiting and the button in its final state.
    if (auto* button = dynamic_cast<WyButton*>(sender)) button->setTouchEnabled(false);
    showRewardAds(placement);
}

// Takes the oldest waiting offer of this kind. If heroes 1001 and 1003 both wait, the first role
// reward goes to 1001 and the next to 1003.
LevelUpFreeOffer LevelUpLayer::takePendingOffer(int kind) {
    auto waiting = std::find_if(_pendingOffers.begin(), _pendingOffers.end(),
                                [kind](const LevelUpFreeOffer& o) { return o.kind == kind; });
    if (waiting == _pendingOffers.end()) return LevelUpFreeOffer();
    // Copied first, because erasing the entry makes the iterator invalid.
    const LevelUpFreeOffer offer = *waiting;
    _pendingOffers.erase(waiting);
    GamePersistence* save = GamePersistence::getInstance();
    // The save may have changed during the advertisement, for instance by a paid level-up, so
    // ownership, maximum level and the free state are checked again.
    bool stillFree = false;
    switch (kind) {
    case kMsgAdRewardPowerLevelUp:
        stillFree = save->weaponOwned(offer.id) && !save->isPowerMaxLevel(offer.id) &&
                    save->isPoweLevelUpFree(offer.id);
        break;
    case kMsgAdRewardBulletLevelUp:
        stillFree = save->weaponOwned(offer.id) && !save->isBulletMaxLevel(offer.id) &&
                    save->isBulletLevelUpFree(offer.id);
        break;
    case kMsgAdRewardRoleLevelUp:
        stillFree =
            save->roleOwned(offer.id) && !save->isRoleMaxLevel(offer.id) && save->isRoleLevelUpFree(offer.id);
        break;
    default:
        break;
    }
    // The request is used up in both cases. An empty offer tells the caller to raise nothing.
    return stillFree ? offer : LevelUpFreeOffer();
}
