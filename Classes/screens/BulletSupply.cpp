/*
 * Asks the player to watch an advertisement for more bullets or give the stage up, and reports the
 * choice to the battle. init builds the content, show then supplies the battle and puts the popup
 * on stage. From there one path runs from getExtraBullet through the reward message to
 * bulletSupplied, the other from closeBulletSupply to hideBattleUI. Whichever path sets _done
 * first shuts out the other, and the battle is called only after the content has slid away.
 */
#include "screens/BulletSupply.h"

#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
#include "Game/ScreenGameLayer/UI/MainLayer/SpineModel.h"
#include "engine/actions/Actions.h"
#include "kit/WyButton.h"
#include "kit/WyUtils.h"
#include "screens/PopupParts.h"
#include "shell/GameLayer.h"
#include "shell/ScreenUI.h"
#include "shell/WyMessageManager.h"
#include "shell/WyPlatform.h"

using engine::Point;

BulletSupply* BulletSupply::show(GameMainLayer* battle) {
    BulletSupply* popup = create();
    if (!popup) return nullptr;
    // The battle is set before the popup goes on stage, since onEnter may start giving up at once
    // and hideBattleUI then needs it.
    popup->setBattle(battle);
    ScreenUI::instance()->addGameLayerChild(popup);
    return popup;
}

bool BulletSupply::init() {
    if (!UIPopup::init()) return false;
    // This runs inside create, before show has called setBattle, so makeContent cannot use
    // _battle.
    makeContent();
    return true;
}

void BulletSupply::makeContent() {
    if (_content) return;
    const engine::Size screen = GameLayer::getScreenSize();
    const float w = screen.width;
    const float h = screen.height;
    _content = engine::Node::create();
    _content->setPosition(Point(0, h));
    addChild(_content);
    addFrameSprite(_content, "bulletSupplyTitle.png", Point(w / 2, h * 0.75f));
    // The figure is optional: when the model cannot be created, the title and buttons are still
    // built.
    if (SpineModel* grandpa = SpineModel::createWithFileName("yeye", "default", true)) {
        grandpa->playAnimation(0, "zhuangdan", true);
        grandpa->setPosition(Point(w / 2, h * 0.45f));
        _content->addChild(grandpa);
    }
    _supplyBtn = addFrameButton(_content, "bulletSupplyBtn.png", getTouchPriority(), this,
                                &BulletSupply::getExtraBullet, Point(w / 2, h * 0.35f));
    _closeBtn = addFrameButton(_content, "bulletSupplyCloseBtn.png", getTouchPriority(), this,
                               &BulletSupply::closeBulletSupply, Point(w / 2, h * 0.25f));
    if (_closeBtn) {
        // Hidden and shrunk to nothing until the sequence below reveals it: 0.5 s of bounce plus
        // 1.5 s of delay, so 2 s after the content is built.
        _closeBtn->setScale(0.f);
        _closeBtn->setVisible(false);
    }
    _content->runAction(
        engine::Sequence::create({bounceTo(0.5f, Point(0, 0)), engine::DelayTime::create(1.5f),
                                  engine::CallFunc::create(this, &BulletSupply::showBulletSupplyCloseBtn)}));
}

std::vector<MessageSubscription> BulletSupply::subscriptions() const {
    return {hear(kMsgAdsNotAvailable, &BulletSupply::showAdsFailed),
            hear(kMsgRewardAdShowFailed, &BulletSupply::showAdsFailed),
            hear(kMsgAdRewardExtraBullets, &BulletSupply::getExtraBulletSuc)};
}

void BulletSupply::onEnter() {
    UIPopup::onEnter();
    // An offer that cannot be declined is declined at once.
    leaveWhenNoWayOut(this, _closeBtn, [this] { closeBulletSupply(nullptr); });
}

void BulletSupply::showBulletSupplyCloseBtn() {
    // The delayed call can come after a choice was made; the button must then stay hidden.
    if (!_done) revealPopupButton(_closeBtn);
}

void BulletSupply::getExtraBullet(engine::Ref* sender) {
    setButtonLive(dynamic_cast<WyButton*>(sender), false);
    if (_done) return;
    // getExtraBulletSuc ignores rewards unless this flag is up, so it is raised before the ad is
    // requested.
    _waitingForAd = true;
    showRewardAds(RkStringFromInteger(2));
    flurryRecord("BulletSupply_withAds", "null");
}

void BulletSupply::getExtraBulletSuc(engine::Ref*) {
    if (!_waitingForAd || _done) return;
    _waitingForAd = false;
    _done = true;
    setButtonLive(_closeBtn, false);
    // Ends the opening sequence if it is still running, so that its bounce does not move the
    // content against the slide that follows.
    _content->stopAllActions();
    slideAwayThen(_content, 0.f, this, &BulletSupply::bulletSupplied);
}

void BulletSupply::bulletSupplied() {
    GameMainLayer* battle = _battle;
    if (battle) battle->bulletSupplied();
    onClose();
}

void BulletSupply::closeBulletSupply(engine::Ref* sender) {
    setButtonLive(dynamic_cast<WyButton*>(sender), false);
    if (_done) return;
    // A supply answer arriving while the battle ends would resume a battle that is gone.
    _done = true;
    _waitingForAd = false;
    // The supply button goes dead so that no ad can be requested while the popup slides away.
    setButtonLive(_supplyBtn, false);
    slideAwayThen(_content, 0.f, this, &BulletSupply::hideBattleUI);
    flurryRecord("BulletSupply_giveUp", "null");
}

void BulletSupply::hideBattleUI() {
    GameMainLayer* battle = _battle;
    if (battle) battle->hideBattleUI();
    onClose();
}

void BulletSupply::showAdsFailed(engine::Ref*) {
    _waitingForAd = false;
    // Makes another try possible after a failed ad, unless the offer is already settled.
    if (!_done) setButtonLive(_supplyBtn, true);
}
