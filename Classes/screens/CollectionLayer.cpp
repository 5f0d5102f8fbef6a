/*
 * Shows the reward page after a stage and pays its gold plus a bonus, either as it stands or
 * multiplied by a wheel that an advertisement unlocks. makeContentWithGold fixes the two amounts
 * and builds the page. On the ad route adCollection leads by message to showBigWheel, then
 * bigWheelRoll multiplies the amounts and rollOver asks for a new collect button. Both routes end
 * in collection, which pays, and collectionOver, which returns control to the battle. _wheel holds
 * the progress and decides whether asking, spinning and paying may still happen.
 */
#include "screens/CollectionLayer.h"

#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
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
const engine::Color3B kBonusColor(250, 241, 0);

// Fractions of the button's size: the width the two texts may fill, where that room begins, and
// the height of their centre line. For the ad button, 0.27 and 0.65 give room from 27% to 92% of
// the width.
struct PairLayout {
    float fit, left, height;
};
constexpr PairLayout kAdButtonPair{0.65f, 0.27f, 0.34f};
constexpr PairLayout kCollectButtonPair{0.7f, 0.24f, 0.4f};

void addPair(WyButton* button, double base, double bonus, const PairLayout& layout) {
    CollectionLayer::addAmountPair(button, base, bonus, layout.fit, layout.left, layout.height);
}
} // namespace

CollectionLayer* CollectionLayer::show(GameMainLayer* battle) {
    CollectionLayer* popup = create();
    if (!popup) return nullptr;
    popup->makeContent(battle);
    ScreenUI::instance()->addGameLayerChild(popup);
    return popup;
}

bool CollectionLayer::init() {
    return UIPopup::init();
}

// Adds the two percentages, then applies them to the base. With a base of 200 and rates of 30 and
// 20, the result is 200 * (0.3 + 0.2) = 100. Only the bonus is returned, without the base.
double CollectionLayer::bonusOf(double base) {
    GamePersistence* save = GamePersistence::getInstance();
    const float g = static_cast<float>(save->getBuffRate("goldBuffLevel", 3)) / 100.f;
    const float h = static_cast<float>(save->getRoleGoldBuff()) / 100.f;
    return base * static_cast<double>(g + h);
}

void CollectionLayer::addAmountPair(WyButton* button, double base, double bonus, float fit, float left,
                                    float height) {
    if (!button) return;
    engine::LabelBMFont* baseLabel =
        engine::LabelBMFont::create(RkGetFormatNumber(base).c_str(), "art_0.fnt");
    if (!baseLabel) return;
    // A bonus that rounds to nothing is no bonus: the base stands alone.
    const std::string bonusText = RkGetFormatNumber(bonus);
    engine::LabelBMFont* bonusLabel =
        bonusText == "0" ? nullptr : engine::LabelBMFont::create(("+" + bonusText).c_str(), "art_0.fnt");
    // Anchored at the left edge, so the x computed below is where each text starts, and scaling
    // does not shift that start.
    baseLabel->setAnchorPoint(Point(0.f, 0.5f));
    if (bonusLabel) {
        bonusLabel->setColor(kBonusColor);
        bonusLabel->setAnchorPoint(Point(0.f, 0.5f));
    }
    const engine::Size b = button->getContentSize();
    const float baseWidth = baseLabel->getContentSize().width;
    const float sum = baseWidth + (bonusLabel ? bonusLabel->getContentSize().width : 0.f);
    const float span = fit * b.width;
    const float y = b.height * height;
    float scale = 1.f;
    // Centres the pair in its room. On a button 200 wide with fit 0.65 and left 0.27, the room is
    // 130 wide and starts at 54; texts of 60 and 40 start at 54 + 15 = 69, the bonus at 129.
    float x = b.width * left + (span - sum) / 2;
    // A pair too wide is shrunk to fill the room exactly. With the same button and texts of 160
    // and 100, the scale is 130 / 260 = 0.5, the base starts at 54 and the bonus at 54 + 80 = 134.
    if (sum > span) {
        scale = span / sum;
        x = b.width * left;
    }
    baseLabel->setScale(scale);
    baseLabel->setPosition(Point(x, y));
    button->addChild(baseLabel);
    if (bonusLabel) {
        bonusLabel->setScale(scale);
        bonusLabel->setPosition(Point(x + baseWidth * scale, y));
        button->addChild(bonusLabel);
    }
}

void CollectionLayer::makeContent(GameMainLayer* battle) {
    // Without a battle the page is built for 0 gold.
    makeContentWithGold(battle, battle ? battle->getStageGold() : 0.0);
}

void CollectionLayer::makeContentWithGold(GameMainLayer* battle, double stageGold) {
    // A second call changes nothing, so amounts already shown or multiplied are not overwritten.
    if (_content) return;
    _battle = battle;
    _baseAmount = stageGold;
    _bonusAmount = bonusOf(_baseAmount);
    _content = engine::Node::create();
    _content->setPosition(Point(0, GameLayer::getScreenSize().height));
    addChild(_content);

    // The same popup follows a lost stage (given up, or out of bullets with the supply used); its
    // title must not call that stage won.
    const bool lost = battle && battle->getBattleState() == Lost;
    const RewardPage page =
        makeRewardPage(_content, lost ? "fight_lose.png" : "fight_win.png", getTouchPriority(), this,
                       engine::callfuncN_selector(&CollectionLayer::adCollection),
                       engine::callfuncN_selector(&CollectionLayer::collection),
                       engine::callfunc_selector(&CollectionLayer::showColletionBtn));
    _adBtn = page.adButton;
    _collectBtn = page.collectButton;
    // Either button may be null here; addAmountPair then returns without adding labels.
    addPair(_adBtn, _baseAmount, _bonusAmount, kAdButtonPair);
    addPair(_collectBtn, _baseAmount, _bonusAmount, kCollectButtonPair);
}

std::vector<MessageSubscription> CollectionLayer::subscriptions() const {
    return {hear(kMsgAdsNotAvailable, &CollectionLayer::showAdsFailed),
            hear(kMsgRewardAdShowFailed, &CollectionLayer::showAdsFailed),
            hear(kMsgAdRewardBigWheel, &CollectionLayer::showBigWheel)};
}

void CollectionLayer::onEnter() {
    UIPopup::onEnter();
    // Collecting is the way out of this page, so without a collect button the plain amounts are
    // paid through the null-sender path.
    leaveWhenNoWayOut(this, _collectBtn, [this] { collection(nullptr); });
}

void CollectionLayer::showColletionBtn() {
    revealPopupButton(_collectBtn);
}

void CollectionLayer::adCollection(engine::Ref* sender) {
    setButtonLive(dynamic_cast<WyButton*>(sender), false);
    // When the wheel refuses the request, neither the ad nor the record goes out.
    if (!_wheel.askForAd()) return;
    showRewardAds(RkStringFromInteger(3));
    flurryRecord("StageCollection_withAds", "null");
}

void CollectionLayer::showBigWheel(engine::Ref*) {
    if (!_wheel.showWheel(_content, getTouchPriority(), this,
                          engine::callfuncN_selector(&CollectionLayer::bigWheelRoll),
                          spine_complete_selector(&CollectionLayer::rollOver)))
        return;
    // The wheel takes over from the page, so the page's buttons are forgotten; collection and
    // showAdsFailed would otherwise still act on _adBtn.
    _collectBtn = nullptr;
    _adBtn = nullptr;
    // Without its spin button the wheel spins at once.
    if (!_wheel.button()) bigWheelRoll(nullptr);
}

void CollectionLayer::bigWheelRoll(engine::Ref* sender) {
    setButtonLive(dynamic_cast<WyButton*>(sender), false);
    const int multiple = _wheel.spin();
    // 0 means that no spin took place, and the amounts stay as they are.
    if (multiple == 0) return;
    // Both parts are multiplied, so labels and payout agree: 200 + 100 with a multiple of 3
    // becomes 600 + 300.
    _baseAmount *= multiple;
    _bonusAmount *= multiple;
    flurryRecord("StageCollection_roll", RkStringFromInteger(multiple));
    // Settles at once without the outcome's animation, and at the wheel's time limit at the latest.
    _wheel.settleSpin([this] { rollOver(nullptr, std::string()); });
}

void CollectionLayer::rollOver(SpineModel*, const std::string&) {
    // Read before finishSpin can change it. The animation's end and settleSpin can both call this
    // method, and the comparison limits the payment without a button to the call that ended the
    // spin.
    const bool wasOver = _wheel.isSpinOver();
    WyButton* collect =
        _wheel.finishSpin(getTouchPriority(), this, engine::callfuncN_selector(&CollectionLayer::collection));
    addPair(collect, _baseAmount, _bonusAmount, kCollectButtonPair);
    // No collect button could be built: the drawn outcome is paid at once.
    if (!collect && !wasOver && _wheel.isSpinOver()) collection(nullptr);
}

void CollectionLayer::collection(engine::Ref* sender) {
    auto* button = dynamic_cast<WyButton*>(sender);
    setButtonLive(button, false);
    // collect() is the gate against paying twice: unless it answers true, nothing is shown, paid
    // or closed.
    if (!_content || !_wheel.collect()) return;
    setButtonLive(_adBtn, false);
    // The effects start from the pressed button; a call with a null sender skips them but still
    // pays.
    if (button) {
        showCollectEffect(button);
        showPayout(this, button, _baseAmount + _bonusAmount);
    }
    // The gold is added before the slide, so it does not wait for the animation.
    GamePersistence::getInstance()->addGold(_baseAmount + _bonusAmount);
    slideAwayThen(_content, 0.6f, this, &CollectionLayer::collectionOver);
    // Collecting from the wheel shows no interstitial, as that player came through a rewarded ad;
    // otherwise the battle decides.
    const bool afterWheel = _wheel.isSpinOver() && button == _wheel.button();
    if (!afterWheel && _battle && _battle->getShowInterstitial()) showInterstitialAds();
    flurryRecord("StageCollection_withoutAds", "null");
}

void CollectionLayer::collectionOver() {
    GameMainLayer* battle = _battle;
    if (battle) battle->showLevelUpLayer();
    onClose();
}

void CollectionLayer::showAdsFailed(engine::Ref*) {
    // The wheel hears of the failure first; the ad button then comes back only if nothing has been
    // paid.
    _wheel.adFailed();
    if (!_wheel.isPaid()) setButtonLive(_adBtn, true);
}
