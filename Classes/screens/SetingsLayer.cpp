/*
 * Builds the settings popup from the saved settings and writes each change straight back to the
 * save. Everything hangs from the background sprite, with positions taken as fractions of its
 * size. Each toggle handler reads the old setting from the save, then gives the opposite to the
 * button, the save and, for music and sound, the volume. The popup leaves by its close button, by
 * the battle-cleared message, or by itself from onEnter when that button is missing.
 */
#include "screens/SetingsLayer.h"

#include "data/GamePersistence.h"
#include "engine/scene/Sprite.h"
#include "kit/WyButton.h"
#include "kit/WySound.h"
#include "screens/PopupParts.h"
#include "shell/GameLayer.h"
#include "shell/ScreenUI.h"
#include "shell/WyMessageManager.h"
#include "shell/WyPlatform.h"

using engine::Point;

namespace {
// The music volume set when music is switched on; switching it off sets 0.
constexpr float kMusicOnVolume = 0.4f;
constexpr float kSoundOnVolume = 1.0f;
} // namespace

SetingsLayer* SetingsLayer::show() {
    SetingsLayer* popup = create();
    if (popup) ScreenUI::instance()->addGameLayerChild(popup);
    return popup;
}

bool SetingsLayer::init() {
    if (!UIPopup::init()) return false;
    makeContent();
    return true;
}

void SetingsLayer::makeContent() {
    if (_bg) return;
    const engine::Size screen = GameLayer::getScreenSize();
    _bg = addFrameSprite(this, "settingsBg.png", Point(screen.width / 2, screen.height / 2));
    // Without the background _closeBtn stays null too, so onEnter makes the empty popup close
    // itself.
    if (!_bg) return;
    const engine::Size b = _bg->getContentSize();
    const int priority = getTouchPriority();
    addFrameSprite(_bg, "settingTitle.png", Point(b.width * 0.5f, b.height));
    _closeBtn = addFrameButton(_bg, "fight_btn_close.png", priority, static_cast<UIPopup*>(this),
                               &UIPopup::onCloseSender, Point(b.width * 0.97f, b.height * 0.97f));

    GamePersistence* save = GamePersistence::getInstance();
    // One row for each toggle; field points at the member that receives the finished button, so a
    // single loop can fill all three. On a background 500 high the toggles stand at y 400, 300 and
    // 200, with the privacy button below them at 100.
    struct Toggle {
        const char* off;
        const char* on;
        void (SetingsLayer::*callback)(engine::Ref*);
        bool status;
        float y;
        WyButton** field;
    };
    const Toggle toggles[] = {
        {"musicOff.png", "musicOn.png", &SetingsLayer::musicSetting, save->getMusicIsOn(), 0.8f, &_musicBtn},
        {"soundOff.png", "soundOn.png", &SetingsLayer::soundSetting, save->getSoundIsOn(), 0.6f, &_soundBtn},
        {"shakeOff.png", "shakeOn.png", &SetingsLayer::shakeSetting, save->getShakeIsOn(), 0.4f, &_shakeBtn},
    };
    for (const Toggle& t : toggles) {
        WyButton* button = WyButton::buttonWithStatus(t.off, t.on, nullptr, nullptr, priority, this,
                                                      engine::callfuncN_selector(t.callback));
        // A toggle that cannot be made leaves its member null and its place empty; the others are
        // still built.
        if (!button) continue;
        button->setStatus(t.status);
        button->setPosition(Point(b.width * 0.5f, b.height * t.y));
        _bg->addChild(button);
        *t.field = button;
    }
    _privacyBtn = addFrameButton(_bg, "privacy.png", priority, this, &SetingsLayer::showPrivacy,
                                 Point(b.width * 0.5f, b.height * 0.2f));
}

std::vector<MessageSubscription> SetingsLayer::subscriptions() const {
    return {hear(kMsgBattleCleared, &UIPopup::onCloseSender)};
}

void SetingsLayer::onEnter() {
    UIPopup::onEnter();
    leaveWhenNoWayOut(this, _closeBtn, [this] { onClose(); });
}

void SetingsLayer::musicSetting(engine::Ref* sender) {
    GamePersistence* save = GamePersistence::getInstance();
    // Holds the state before the press. When it is true, the button and the save get false and the
    // volume goes to 0; when false, they get true and the volume goes to 0.4. The save decides,
    // not the button, so a call with a null sender still switches the setting.
    const bool on = save->getMusicIsOn();
    if (auto* button = dynamic_cast<WyButton*>(sender)) button->setStatus(!on);
    save->setMusicStatus(!on);
    WySound::getInstance()->setMusicVolume(on ? 0.f : kMusicOnVolume);
}

void SetingsLayer::soundSetting(engine::Ref* sender) {
    GamePersistence* save = GamePersistence::getInstance();
    const bool on = save->getSoundIsOn();
    if (auto* button = dynamic_cast<WyButton*>(sender)) button->setStatus(!on);
    save->setSoundStatus(!on);
    WySound::getInstance()->setEffectVolume(on ? 0.f : kSoundOnVolume);
}

void SetingsLayer::shakeSetting(engine::Ref* sender) {
    GamePersistence* save = GamePersistence::getInstance();
    const bool on = save->getShakeIsOn();
    if (auto* button = dynamic_cast<WyButton*>(sender)) button->setStatus(!on);
    // Only the save changes here, as there is no volume to set.
    save->setShakeStatus(!on);
}

void SetingsLayer::showPrivacy(engine::Ref*) {
    RkOpenUrl(kWyPrivacyPolicyUrl);
}
