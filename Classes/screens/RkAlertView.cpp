/*
 * Builds a message box on a panel that starts one screen height up and bounces down into place,
 * and slides that panel up again to close. The button press and the fallback in onEnter both lead
 * to closeBtnDown, which hands onClose to the slide so that the popup closes only once the panel
 * is gone.
 */
#include "screens/RkAlertView.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "kit/WyButton.h"
#include "screens/PopupParts.h"
#include "shell/GameLayer.h"
#include "shell/ScreenUI.h"

using engine::Point;

RkAlertView* RkAlertView::create(const char* text) {
    auto* alert = new RkAlertView();
    // A failed base initialisation leaves the alert empty.
    if (alert->init()) alert->makeContent(text);
    alert->autorelease();
    return alert;
}

RkAlertView* RkAlertView::show(const char* text) {
    RkAlertView* alert = create(text);
    if (alert) ScreenUI::instance()->addGameLayerChild(alert);
    return alert;
}

void RkAlertView::makeContent(const char* text) {
    if (_panel) return;
    _text = text ? text : "";
    setTouchPriority(kRkAlertTouchPriority);
    const engine::Size screen = GameLayer::getScreenSize();
    _panel = engine::Node::create();
    _panel->setPosition(Point(0, screen.height));
    addChild(_panel);
    _box = addFrameSprite(_panel, "alertViewBg.png", Point(screen.width / 2, screen.height / 2));
    if (_box) {
        const engine::Size b = _box->getContentSize();
        addArtLabel(_box, _text, Point(b.width * 0.5f, b.height * 0.6f));
        _okBtn = addFrameButton(_box, "okBtn.png", getTouchPriority(), this, &RkAlertView::closeBtnDown,
                                Point(b.width * 0.5f, 0));
        // The height is known only once the button exists, so it is placed at y 0 first and then
        // raised: a button 100 high goes to y 70.
        if (_okBtn) _okBtn->setPositionY(0.7f * _okBtn->getContentSize().height);
    }
    _panel->runAction(bounceTo(0.5f, Point(0, 0)));
}

void RkAlertView::onEnter() {
    UIPopup::onEnter();
    leaveWhenNoWayOut(this, _okBtn, [this] {
        if (_panel)
            closeBtnDown(nullptr);
        else
            onClose();
    });
}

void RkAlertView::closeBtnDown(engine::Ref*) {
    // The flag is never reset, so a second press during the slide cannot start another one or call
    // onClose twice.
    if (_closing || !_panel) return;
    _closing = true;
    setButtonLive(_okBtn, false);
    slideAwayThen(_panel, 0.f, static_cast<UIPopup*>(this), &UIPopup::onClose);
}
