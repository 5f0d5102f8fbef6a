#include "shell/UILayer.h"

#include "kit/WySound.h"
#include "shell/ScreenUI.h"
#include "shell/WyMessageManager.h"

bool UILayer::init() {
    WyLayer::init();
    setTouchEnabled(true);
    setIsSwallowTouch(true);
    return true;
}

bool UILayer::touchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void UILayer::onExit() {
    WyLayer::onExit();
    // Subscriptions last while on stage; whatever a subclass left behind goes with it.
    WyMessageManager::getInstance()->removeAllObserversForTarget(this);
}

void UILayer::onClose() {
    WySound::getInstance()->playEffect("sound/closePop.wav", false);
    ScreenUI::instance()->removeScreenUIChild(this);
}
