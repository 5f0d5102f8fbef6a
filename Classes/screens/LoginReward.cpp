/*
 * Builds the calendar panel and carries today's gold from a button press to the save and on to
 * closing. The buttons share one handler: the plain one goes straight to getReward, while the
 * advertisement one sets _waitingForAd and leaves rewardTimes to multiply _rewardAmount before it
 * calls getReward too. _paid makes the first payment final, whichever path arrives first, and
 * _multiplied lengthens the closing delay. makeContent has to run before any of this, because it
 * sets both the amount and the buttons. Closing hands over to the offline reward or starts the
 * game clock.
 */
#include "screens/LoginReward.h"

#include <cmath>
#include <cstdio>

#include "data/GamePersistence.h"
#include "engine/actions/ScaleActions.h"
#include "engine/actions/Sequence.h"
#include "engine/platform/Random.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Sprite.h"
#include "kit/WyActions.h"
#include "kit/WyButton.h"
#include "kit/WyUtils.h"
#include "screens/LuckyWheel.h"
#include "screens/OfflineReward.h"
#include "screens/PopupParts.h"
#include "shell/GameLayer.h"
#include "shell/ScreenUI.h"
#include "shell/WyMessageManager.h"
#include "shell/WyPlatform.h"

using engine::Point;

namespace {
// Fills four rows of four, as makeContent takes the column from i % 4 and the row from i / 4.
constexpr int kCalendarDays = 16;
constexpr float kCloseDelay = 0.5f;
// A multiplied payment stays long enough to be read.
constexpr float kMultipliedCloseDelay = 1.6f;
const engine::Color3B kCheckedGreen(0, 255, 0);
const engine::Color3B kTitleColor(104, 92, 155);

// The format must hold exactly one int conversion. Text beyond 31 characters is cut, not overrun.
std::string dayText(const char* format, int day) {
    char text[32];
    std::snprintf(text, sizeof text, format, day);
    return text;
}
} // namespace

LoginReward* LoginReward::show() {
    LoginReward* panel = create();
    if (panel) ScreenUI::instance()->addScreenUiChild(panel);
    return panel;
}

// A panel whose background failed to load still counts as initialised; onEnter then finds no plain
// button and leaves by itself.
bool LoginReward::init() {
    if (!UILayer::init()) return false;
    setTouchEnabled(true);
    setIsSwallowTouch(true);
    makeContent();
    return true;
}

// day counts from zero, so the first day pays the bare price. With a price of 1000, day 0 gives
// 1000, day 2 gives 1081.6 and day 15 about 1801.
double LoginReward::dayAmount(double price, int day) {
    return price * std::pow(1.04, day);
}

void LoginReward::makeContent() {
    const engine::Size screen = GameLayer::getScreenSize();
    _bg = engine::Sprite::create("loginRewardBg.png");
    // Returning here leaves _fetchBtn null, which is what onEnter tests.
    if (!_bg) return;
    _bg->setPosition(Point(screen.width / 2, screen.height / 2));
    addChild(_bg);
    const engine::Size bg = _bg->getContentSize();

    GamePersistence* save = GamePersistence::getInstance();
    const double price = save->getExpensiveOwnedWeaponPrice();
    const int index = save->getLoginRewardIndex();

    _tiles.clear();
    for (int i = 0; i < kCalendarDays; ++i) {
        // With index 3, tiles 0 to 2 are collected days, tile 3 is today and tiles 4 to 15 are
        // still to come.
        const char* frame = i < index    ? "loginRewarded.png"
                            : i == index ? "loginRewardTodayDi.png"
                                         : "loginRewardDi.png";
        engine::Sprite* tile = engine::Sprite::createWithSpriteFrameName(frame);
        // A missing frame skips its own day; the others keep their places because positions come
        // from i.
        if (!tile) continue;
        const engine::Size t = tile->getContentSize();
        const int column = i % 4;
        const int row = i / 4;
        // Rows run downward from 82% of the background's height. Tile 5 is column 1, row 1: x is
        // 2.6 tile widths and y is 1.2 tile heights below the first row.
        tile->setPosition(
            Point(t.width + column * t.width * 1.6f, bg.height * 0.82f - row * t.height * 1.2f));
        _bg->addChild(tile);
        _tiles.push_back(tile);
        // This one field feeds both buttons' labels and the payment, so what is shown and what is
        // paid agree.
        if (i == index) _rewardAmount = dayAmount(price, i);

        addFrameSprite(tile, "loginRewardGold.png", Point(t.width / 2, t.height / 2));
        engine::LabelBMFont* caption = nullptr;
        // Collected days show no amount. The others are computed from the present weapon price, so
        // they can differ the next time the panel is built.
        if (i < index) {
            caption = addArtLabel(tile, "Checked", Point(t.width / 2, t.height * 0.2f));
            if (caption) {
                caption->setScale(0.6f);
                caption->setColor(kCheckedGreen);
            }
        } else {
            caption = addArtLabel(tile, i == index ? std::string("Today") : dayText("Day %d", i + 1),
                                  Point(t.width / 2, t.height * 0.16f));
            if (caption) caption->setScale(0.7f);
            engine::LabelBMFont* amount = addArtLabel(tile, RkGetFormatNumber(dayAmount(price, i)),
                                                      Point(t.width / 2, t.height * 0.37f));
            if (amount) amount->setScale(0.7f);
        }
    }

    if (engine::LabelBMFont* title =
            addArtLabel(_bg, dayText("Day %d", index + 1), Point(bg.width / 2, bg.height * 0.24f)))
        title->setColor(kTitleColor);

    const std::string amountText = RkGetFormatNumber(_rewardAmount);
    float buttonY = bg.height * 0.06f;
    _fetchIcon = addFrameSprite(_bg, "loginRewardIcon.png", Point(bg.width * 0.25f, bg.height * 0.17f));
    if (_fetchIcon) {
        const engine::Size s = _fetchIcon->getContentSize();
        addArtLabel(_fetchIcon, amountText, Point(s.width / 2, s.height * 0.16f));
    }
    // Both buttons call rewardBtnDown, which tells them apart by comparing the sender with _adBtn.
    _fetchBtn = addFrameButton(_bg, "loginRewardFetchBtn.png", getTouchPriority(), this,
                               &LoginReward::rewardBtnDown, Point(bg.width * 0.25f, buttonY));
    if (engine::Sprite* icon =
            addFrameSprite(_bg, "loginRewardIcon.png", Point(bg.width * 0.75f, bg.height * 0.17f))) {
        const engine::Size s = icon->getContentSize();
        // The label must stay a child of this icon: rewardTimes and getReward find the icon
        // through the label's parent.
        _adAmountLabel = addArtLabel(icon, amountText, Point(s.width / 2, s.height * 0.16f));
        _adBadge = addFrameSprite(icon, "loginRewardTimes.png", Point(s.width * 0.55f, s.height * 0.35f));
        // Anchored at its bottom centre, so the position above gives the badge's lower edge.
        if (_adBadge) _adBadge->setAnchorPoint(Point(0.5f, 0.f));
    }
    _adBtn = addFrameButton(_bg, "loginRewardAdFetchBtn.png", getTouchPriority(), this,
                            &LoginReward::rewardBtnDown, Point(bg.width * 0.75f, buttonY));
}

bool LoginReward::touchBegan(engine::Touch*, engine::Event*) {
    return true;
}

std::vector<MessageSubscription> LoginReward::subscriptions() const {
    return {hear(kMsgAdRewardLoginTimes, &LoginReward::rewardTimes),
            hear(kMsgAdsNotAvailable, &LoginReward::showAdsFailed),
            hear(kMsgRewardAdShowFailed, &LoginReward::showAdsFailed)};
}

// A repeated entry does no harm, because getReward returns at once when already paid.
void LoginReward::onEnter() {
    UILayer::onEnter();
    // Without its background or buttons the reward is taken as the plain button would take it.
    leaveWhenNoWayOut(this, _fetchBtn, [this] { getReward(nullptr); });
}

// Disables just the pressed button, so the plain one can still be used while an advertisement is
// pending. If it is, _paid makes rewardTimes ignore the late answer.
void LoginReward::rewardBtnDown(engine::Ref* sender) {
    auto* button = dynamic_cast<WyButton*>(sender);
    setButtonLive(button, false);
    if (_paid) return;
    // The null test matters when _adBtn could not be built: a null sender would otherwise equal it
    // and be taken for an advertisement request.
    if (button && button == _adBtn) {
        // Set before the request, so an answer arriving during the call is still recognised.
        _waitingForAd = true;
        showRewardAds(RkStringFromInteger(1));
        flurryRecord("LoginReward_withAds", "null");
        return;
    }
    getReward(button);
    flurryRecord("LoginReward_withoutAds", "null");
}

void LoginReward::rewardTimes(engine::Ref*) {
    // Only the answer to our own request pays, and only once.
    if (!_waitingForAd || _paid) return;
    _waitingForAd = false;
    // The low three bits decide: 0 to 4 give 2, 5 and 6 give 5, 7 gives 10. A plain 1000 with a
    // draw ending in 6 becomes 5000.
    const int multiple = loginRewardMultipleOf(engine::Random::next32());
    _rewardAmount *= multiple;
    // The amount paid shows where the plain one does, with a pop, and the multiple over its icon.
    if (_adAmountLabel) {
        _adAmountLabel->setString(RkGetFormatNumber(_rewardAmount));
        _adAmountLabel->runAction(engine::Sequence::create(
            {engine::ScaleTo::create(0.15f, 1.4f), engine::ScaleTo::create(0.2f, 1.f)}));
        // The multiple won takes the place of the badge that promised it.
        if (_adBadge) _adBadge->setVisible(false);
        if (engine::Node* icon = _adAmountLabel->getParent())
            showMultiple(icon, multiple,
                         Point(0.55f * icon->getContentSize().width, 0.62f * icon->getContentSize().height));
    }
    // Must precede getReward, which reads it to choose the closing delay.
    _multiplied = true;
    getReward(_adBtn);
}

void LoginReward::showAdsFailed(engine::Ref*) {
    _waitingForAd = false;
    if (!_paid) setButtonLive(_adBtn, true);
}

// Marks the reward paid before doing anything else, so a nested or later call returns early. A
// null node, as onEnter passes, skips the effects but still pays, updates the calendar and closes.
void LoginReward::getReward(engine::Node* node) {
    if (_paid) return;
    _paid = true;
    // Neither button can start a second payment during the half second before closing.
    setButtonLive(_adBtn, false);
    setButtonLive(_fetchBtn, false);
    GamePersistence* save = GamePersistence::getInstance();
    save->addGold(_rewardAmount);
    save->updateLoginRewardInfo();
    if (node) {
        showCollectEffect(node);
        // Over the icon of the side that paid.
        engine::Node* icon = node == _adBtn && _adAmountLabel ? _adAmountLabel->getParent() : _fetchIcon;
        showPayout(this, icon ? icon : node, _rewardAmount);
    }
    scheduleOnce(&LoginReward::checkOffLineReward, _multiplied ? kMultipliedCloseDelay : kCloseDelay);
}

void LoginReward::checkOffLineReward(float) {
    // Removal may drop the last reference; keep the panel until the frame ends.
    retain();
    // Balances the retain above, so the panel is released later, not in the middle of this method.
    autorelease();
    ScreenUI::instance()->removeScreenUIChild(this);
    // One branch runs. The game clock is not started beside the offline reward, since that popup
    // starts it on closing.
    if (GamePersistence::getInstance()->isShowOffLineReward())
        OfflineReward::show();
    else
        GameLayer::instance()->beginGameTime();
}
