#pragma once

#include "shell/UIPopup.h"

namespace engine {
class Sprite;
}
class WyButton;

// The settings popup: music, sound-effect and vibration toggles that change the save and the
// volumes, and the privacy-policy button. Closes itself when the battle is cleared (message 12).
class SetingsLayer : public UIPopup {
public:
    ENGINE_CREATE_FUNC(SetingsLayer)
    // Creates the popup and adds it above the screens.
    static SetingsLayer* show();

    // UIPopup's init, then the content; false (nothing built) when the base fails.
    bool init() override;
    void makeContent();
    // Hears message 12 (onClose) while on stage.
    std::vector<MessageSubscription> subscriptions() const override;
    // Takes its own way out when the button for it could not be built.
    void onEnter() override;

    // Toggles: the button's state, the saved setting and, for music and sound, the volume.
    void musicSetting(engine::Ref* sender);
    void soundSetting(engine::Ref* sender);
    void shakeSetting(engine::Ref* sender);
    // Asks the host to open the privacy-policy address.
    void showPrivacy(engine::Ref* sender = nullptr);

    engine::Sprite* getBackground() const { return _bg; }
    WyButton* getMusicButton() const { return _musicBtn; }
    WyButton* getSoundButton() const { return _soundBtn; }
    WyButton* getShakeButton() const { return _shakeBtn; }
    WyButton* getPrivacyButton() const { return _privacyBtn; }
    WyButton* getCloseButton() const { return _closeBtn; }

private:
    engine::Sprite* _bg = nullptr;
    WyButton* _musicBtn = nullptr;
    WyButton* _soundBtn = nullptr;
    WyButton* _shakeBtn = nullptr;
    WyButton* _privacyBtn = nullptr;
    WyButton* _closeBtn = nullptr;
};
