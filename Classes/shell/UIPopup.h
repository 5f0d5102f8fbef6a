#pragma once

#include "kit/WyLayer.h"

namespace engine {
class LayerColor;
}

// Touch priority of popups: served before every screen.
constexpr int kUIPopupTouchPriority = -999;

// Base of modal popups added to GameLayer through ScreenUI: takes and swallows every touch
// at priority -999, dims what is below (transparent for 0.2 s, then to 150 over 0.1 s),
// plays the close sound unless muted. Leaving the stage drops its message-bus subscriptions.
class UIPopup : public WyLayer {
public:
    ENGINE_CREATE_FUNC(UIPopup)
    bool init() override;

    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    void touchEnded(engine::Touch* touch, engine::Event* event) override;
    void onExit() override;

    // Plays "sound/closePop.wav" unless muted, then removes this popup through ScreenUI.
    virtual void onClose();
    // A tap outside the content; nothing by default.
    virtual void onClickBg();
    virtual bool getIsMute() const { return _isMute; }
    virtual void setIsMute(bool mute) { _isMute = mute; }

    void onShowComplete() { _showComplete = true; }
    bool isShowComplete() const { return _showComplete; }
    engine::LayerColor* getBackground() const { return _background; }

    // Selector-friendly close, for buttons and the message bus.
    void onCloseSender(engine::Ref* sender);

protected:
    engine::LayerColor* _background = nullptr;
    bool _showComplete = false;
    bool _isMute = false;
};
