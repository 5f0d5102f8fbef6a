/*
 * Shows the gold earned while away and pays it, plainly or multiplied by the wheel. makeContent
 * reads the amount and builds the page, collection pays it, and collectionOver closes the popup
 * and starts the game clock after the slide. The other path goes from adCollection through
 * showBigWheel, bigWheelRoll and rollOver, then joins collection through a new button.
 * _rewardAmount is shared by both paths and _wheel guards the steps, including the single payment.
 */
#include "screens/OfflineReward.h"

#include "Game/ScreenGameLayer/UI/MainLayer/SpineModel.h"
#include "data/GamePersistence.h"
#include "engine/actions/Actions.h"
#include "engine/scene/LabelBMFont.h"
#include "kit/WyActions.h"
#include "kit/WyButton.h"
#include "kit/WyUtils.h"
#include "screens/PopupParts.h"
#include "shell/GameLayer.h"
#include "shell/ScreenUI.h"
#include "shell/WyMessageManager.h"
#include "shell/WyPlatform.h"

using engine::Point;

namespace {
// Accepts a null button, so callers can pass on whatever the builders returned.
void addAmountLabel(WyButton* button, double amount, float heightFraction) {
    if (!button) return;
    const engine::Size s = button->getContentSize();
    addArtLabel(button, RkGetFormatNumber(amount), Point(s.width / 2, s.height * heightFraction));
}
} // namespace

OfflineReward* OfflineReward::show() {
    OfflineReward* popup = create();
    if (popup) ScreenUI::instance()->addGameLayerChild(popup);
    return popup;
}

bool OfflineReward::init() {
    if (!UIPopup::init()) return false;
    makeContent();
    return true;
}

void OfflineReward::makeContent() {
    _rewardAmount = GamePersistence::getInstance()->getOfflineReward();
    _content = engine::Node::create();
    // Starts one screen height up; makeRewardPage then drops the content to (0, 0).
    _content->setPosition(Point(0, GameLayer::getScreenSize().height));
    addChild(_content);

    const RewardPage page = makeRewardPage(_content, "offlineRewardTitle.png", getTouchPriority(), this,
                                           engine::callfuncN_selector(&OfflineReward::adCollection),
                                           engine::callfuncN_selector(&OfflineReward::collection),
                                           engine::callfunc_selector(&OfflineReward::showRewardBtn));
    _adBtn = page.adButton;
    _collectBtn = page.collectButton;
    addAmountLabel(_adBtn, _rewardAmount, 0.34f);
    addAmountLabel(_collectBtn, _rewardAmount, 0.4f);
}

std::vector<MessageSubscription> OfflineReward::subscriptions() const {
    return {hear(kMsgAdsNotAvailable, &OfflineReward::showAdsFailed),
            hear(kMsgRewardAdShowFailed, &OfflineReward::showAdsFailed),
            hear(kMsgAdRewardBigWheel, &OfflineReward::showBigWheel)};
}

void OfflineReward::onEnter() {
    UIPopup::onEnter();
    // The collect button is still hidden at this point, but its existence is what counts as a way
    // out.
    leaveWhenNoWayOut(this, _collectBtn, [this] { collection(nullptr); });
}

// The page's timer calls this even if the wheel has replaced the content meanwhile; _collectBtn is
// null by then and nothing happens.
void OfflineReward::showRewardBtn() {
    revealPopupButton(_collectBtn);
}

void OfflineReward::adCollection(engine::Ref* sender) {
    setButtonLive(dynamic_cast<WyButton*>(sender), false);
    // Refused once paid, so no advertisement starts during the slide away.
    if (!_wheel.askForAd()) return;
    showRewardAds(RkStringFromInteger(3));
    flurryRecord("OffLineReward_withAds", "null");
}

void OfflineReward::showBigWheel(engine::Ref*) {
    if (!_wheel.showWheel(_content, getTouchPriority(), this,
                          engine::callfuncN_selector(&OfflineReward::bigWheelRoll),
                          spine_complete_selector(&OfflineReward::rollOver)))
        return;
    // showWheel has just removed both buttons. Keeping the pointers would let showRewardBtn,
    // showAdsFailed or collection touch destroyed nodes.
    _collectBtn = nullptr;
    _adBtn = nullptr;
    // Without its spin button the wheel spins at once.
    if (!_wheel.button()) bigWheelRoll(nullptr);
}

void OfflineReward::bigWheelRoll(engine::Ref* sender) {
    setButtonLive(dynamic_cast<WyButton*>(sender), false);
    const int multiple = _wheel.spin();
    // A repeated press stops here, before the amount could be multiplied a second time.
    if (multiple == 0) return;
    // Must happen before settleSpin, which may call rollOver at once and label the collect button
    // with this amount. 200 with a multiple of 5 becomes 1000.
    _rewardAmount *= multiple;
    flurryRecord("OffLineReward_roll", RkStringFromInteger(multiple));
    // Settles at once without the outcome's animation, and at the wheel's time limit at the latest.
    _wheel.settleSpin([this] { rollOver(nullptr, std::string()); });
}

// Reached from the animation's end and from settleSpin, possibly both. On the second call
// finishSpin answers null and wasOver is true, so neither a label nor a payment follows.
void OfflineReward::rollOver(SpineModel*, const std::string&) {
    // Read before finishSpin, which sets the flag; afterwards a first call could not be told from
    // a repeat.
    const bool wasOver = _wheel.isSpinOver();
    WyButton* collect =
        _wheel.finishSpin(getTouchPriority(), this, engine::callfuncN_selector(&OfflineReward::collection));
    addAmountLabel(collect, _rewardAmount, 0.4f);
    // No collect button could be built: the drawn outcome is paid at once.
    if (!collect && !wasOver && _wheel.isSpinOver()) collection(nullptr);
}

void OfflineReward::collection(engine::Ref* sender) {
    auto* button = dynamic_cast<WyButton*>(sender);
    setButtonLive(button, false);
    // The plain button, the wheel's button and the calls with null all pass this gate, so one of
    // them pays.
    if (!_wheel.collect()) return;
    setButtonLive(_adBtn, false);
    if (button) {
        showCollectEffect(button);
        showPayout(this, button, _rewardAmount);
    }
    // Stamped with the payment: the clock only starts after the slide, and a game killed meanwhile
    // would pay again at its next start.
    GamePersistence::getInstance()->payOfflineReward(_rewardAmount);
    // The 0.6 s wait leaves the payout visible; with the 0.5 s slide, collectionOver comes about
    // 1.1 s after the payment.
    slideAwayThen(_content, 0.6f, this, &OfflineReward::collectionOver);
    flurryRecord("OffLineReward_withoutAds", "null");
}

void OfflineReward::collectionOver() {
    onClose();
    GameLayer::instance()->beginGameTime();
}

void OfflineReward::showAdsFailed(engine::Ref*) {
    _wheel.adFailed();
    // After the wheel has replaced the page _adBtn is null, and setButtonLive ignores it.
    if (!_wheel.isPaid()) setButtonLive(_adBtn, true);
}
