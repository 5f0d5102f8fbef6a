/*
 * Offers diamonds for a rewarded advertisement during a battle and tells the battle when they were
 * paid. show creates the popup, builds it and puts it on stage; getDiamond then requests the ad,
 * and the reply arrives as a message at getDiamdonSuc or showAdsFailed. _waitingForAd ties a
 * reward to this popup's own request, and _done makes paying and closing exclude each other.
 */
#include "screens/BirdDiamond.h"

#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
#include "data/GamePersistence.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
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
constexpr double kBirdDiamonds = 5;
}

BirdDiamond* BirdDiamond::show(GameMainLayer* battle) {
    BirdDiamond* popup = create();
    if (!popup) return nullptr;
    // Built before it joins the stage, because onEnter looks at _closeBtn to decide whether the
    // popup can be left.
    popup->makeContent(battle);
    ScreenUI::instance()->addGameLayerChild(popup);
    return popup;
}

bool BirdDiamond::init() {
    return UIPopup::init();
}

void BirdDiamond::makeContent(GameMainLayer* battle) {
    if (_content) return;
    const engine::Size screen = GameLayer::getScreenSize();
    _battle = battle;
    _content = engine::Node::create();
    // The content starts one screen height away from its place and bounces to (0, 0) at the end of
    // this method.
    _content->setPosition(Point(0, screen.height));
    addChild(_content);
    engine::Sprite* panel =
        addFrameSprite(_content, "fight_tongyong_bottom.png", Point(screen.width / 2, screen.height / 2));
    // Without the panel neither button is made, so _closeBtn stays null and onEnter closes the
    // popup.
    if (panel) {
        const engine::Size p = panel->getContentSize();
        addFrameSprite(panel, "birdDiamondTitle.png", Point(p.width / 2, p.height));
        addFrameSprite(panel, "birdDiamondTip.png", Point(p.width / 2, p.height * 0.85f));
        addFrameSprite(panel, "birdDiamondIcon.png", Point(p.width / 2, p.height / 2));
        _diamondBtn = addFrameButton(panel, "birdDiamondBtn.png", getTouchPriority(), this,
                                     &BirdDiamond::getDiamond, Point(p.width / 2, p.height * 0.13f));
        _closeBtn = addFrameButton(panel, "fight_btn_close.png", getTouchPriority(), this,
                                   &BirdDiamond::closeLayer, Point(p.width * 0.97f, p.height * 0.97f));
    }
    _content->runAction(bounceTo(0.5f, Point(0, 0)));
}

std::vector<MessageSubscription> BirdDiamond::subscriptions() const {
    return {hear(kMsgAdsNotAvailable, &BirdDiamond::showAdsFailed),
            hear(kMsgRewardAdShowFailed, &BirdDiamond::showAdsFailed),
            hear(kMsgAdRewardDiamond, &BirdDiamond::getDiamdonSuc)};
}

void BirdDiamond::onEnter() {
    UIPopup::onEnter();
    // An offer that cannot be declined is declined at once.
    leaveWhenNoWayOut(this, _closeBtn, [this] { closeLayer(nullptr); });
}

void BirdDiamond::getDiamond(engine::Ref* sender) {
    setButtonLive(dynamic_cast<WyButton*>(sender), false);
    if (_done) return;
    // Set before the request, so that an answer delivered inside the call is already accepted.
    _waitingForAd = true;
    showRewardAds(RkStringFromInteger(7));
}

void BirdDiamond::getDiamdonSuc(engine::Ref*) {
    // A reward nobody here asked for, a second one, or one after closing ends here without
    // payment.
    if (!_waitingForAd || _done) return;
    _waitingForAd = false;
    _done = true;
    setButtonLive(_closeBtn, false);
    // The diamonds are added before the slide begins, so the payment does not depend on the
    // animation finishing.
    GamePersistence::getInstance()->addDiamond(kBirdDiamonds);
    if (_diamondBtn) showCollectEffect(_diamondBtn);
    slideAwayThen(_content, 0.6f, this, &BirdDiamond::collectionOver);
}

void BirdDiamond::collectionOver() {
    GameMainLayer* battle = _battle;
    if (battle) battle->getBirdDiamondSuc();
    onClose();
}

void BirdDiamond::closeLayer(engine::Ref* sender) {
    setButtonLive(dynamic_cast<WyButton*>(sender), false);
    if (_done) return;
    // An answer that arrives while the popup slides away pays nothing.
    _done = true;
    _waitingForAd = false;
    setButtonLive(_diamondBtn, false);
    // The cast gives the target the same class as the member function pointer passed with it.
    slideAwayThen(_content, 0.f, static_cast<UIPopup*>(this), &UIPopup::onClose);
}

void BirdDiamond::showAdsFailed(engine::Ref*) {
    // After a failure a late reward is refused until the button is pressed again; the button comes
    // back only while the popup is neither paid nor closing.
    _waitingForAd = false;
    if (!_done) setButtonLive(_diamondBtn, true);
}
