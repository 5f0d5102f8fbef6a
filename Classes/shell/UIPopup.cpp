/*
 * Gives popups a shared life cycle: init() claims touch and starts the dimming, onClose() hands
 * the popup to ScreenUI for removal, and onExit() drops its subscriptions. Buttons and messages
 * close through onCloseSender(), which reaches a subclass's onClose() override.
 */
#include "shell/UIPopup.h"

#include "engine/actions/Actions.h"
#include "engine/scene/LayerColor.h"
#include "kit/WySound.h"
#include "shell/GameLayer.h"
#include "shell/ScreenUI.h"
#include "shell/WyMessageManager.h"

namespace {
constexpr float kDimDelay = 0.2f;
constexpr float kDimFade = 0.1f;
constexpr std::uint8_t kDimOpacity = 150;
} // namespace

bool UIPopup::init() {
    WyLayer::init();
    setTouchEnabled(true);
    setIsSwallowTouch(true);
    setTouchPriority(kUIPopupTouchPriority);
    _showComplete = false;
    const engine::Size& screen = GameLayer::getScreenSize();
    // Starts at opacity 0, so nothing darkens during the delay; full dimming is reached after 0.2
    // + 0.1 = 0.3 s.
    _background = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), screen.width, screen.height);
    if (_background) {
        addChild(_background);
        _background->runAction(engine::Sequence::createWithTwoActions(
            engine::DelayTime::create(kDimDelay), engine::FadeTo::create(kDimFade, kDimOpacity)));
    }
    // Reset here, so a subclass must mute after calling this init().
    _isMute = false;
    return true;
}

bool UIPopup::touchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void UIPopup::touchEnded(engine::Touch*, engine::Event*) {}

void UIPopup::onExit() {
    WyLayer::onExit();
    // Subscriptions last while on stage; whatever a subclass left behind goes with it.
    WyMessageManager::getInstance()->removeAllObserversForTarget(this);
}

void UIPopup::onClose() {
    if (!_isMute) WySound::getInstance()->playEffect("sound/closePop.wav", false);
    // Kept last: the removal can release the final reference to this popup.
    ScreenUI::instance()->removeGameLayerChild(this);
}

void UIPopup::onClickBg() {}

void UIPopup::onCloseSender(engine::Ref*) {
    onClose();
}
