#pragma once

#include <string>

#include "shell/UIPopup.h"

namespace engine {
class Sprite;
}
class WyButton;

// Touch priority of the alert: served before every popup.
constexpr int kRkAlertTouchPriority = -9999;

// A one-line message box with an OK button that drops in from the top and slides back up to close.
class RkAlertView : public UIPopup {
public:
    // A new alert with the text; autoreleased (owned by the engine until added), or null.
    static RkAlertView* create(const char* text);
    // Creates the alert and adds it above the screens.
    static RkAlertView* show(const char* text);

    // Priority -9999, the panel, box, text and OK button; the panel drops in over 0.5 s.
    void makeContent(const char* text);
    // Slides the panel away and closes.
    void closeBtnDown(engine::Ref* sender = nullptr);
    // Closes itself at once when its OK button could not be built.
    void onEnter() override;

    engine::Node* getPanel() const { return _panel; }
    engine::Sprite* getBox() const { return _box; }
    WyButton* getOkButton() const { return _okBtn; }
    const std::string& getText() const { return _text; }

private:
    engine::Node* _panel = nullptr;
    engine::Sprite* _box = nullptr;
    WyButton* _okBtn = nullptr;
    std::string _text;
    bool _closing = false;
};
