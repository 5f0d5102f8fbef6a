#pragma once

#include "kit/WyTouchableSpriteSimple.h"

// Every clickable thing of the game: a touchable sprite that squashes its image vertically
// while held, and on every release plays the click sound and asks for a short vibration.
// Positioned by its centre; swallows the touches it takes.
class WyButton : public WyTouchableSpriteSimple {
public:
    static WyButton* buttonWithSize(const engine::Size& size, int priority, engine::Ref* target,
                                    engine::SEL_CallFuncN selector, float pressScale);
    // A button showing a sprite frame, sized to it.
    static WyButton* buttonWithSpriteFrameName(const char* frame, int priority, engine::Ref* target,
                                               engine::SEL_CallFuncN selector, float pressScale);
    // A button showing an image file, sized to it.
    static WyButton* buttonWithSpriteName(const char* file, int priority, engine::Ref* target,
                                          engine::SEL_CallFuncN selector, float pressScale);
    // A base frame with an overlay frame centred on it.
    static WyButton* buttonWith2SpriteFrameName(const char* base, const char* overlay, int priority,
                                                engine::Ref* target, engine::SEL_CallFuncN selector,
                                                float pressScale);
    static WyButton* buttonWith2SpriteName(const char* base, const char* overlay, int priority,
                                           engine::Ref* target, engine::SEL_CallFuncN selector,
                                           float pressScale);
    // A two-state button (normal and selected frames, optional overlays, null for none);
    // shows the normal state; no press squash.
    static WyButton* buttonWithStatus(const char* normal, const char* selected, const char* normalOverlay,
                                      const char* selectedOverlay, int priority, engine::Ref* target,
                                      engine::SEL_CallFuncN selector);

    using WyTouchableSpriteSimple::initWithSize;
    virtual bool initWithSize(const engine::Size& size, int priority, engine::Ref* target,
                              engine::SEL_CallFuncN selector, float pressScale);

    // When set, releases play no click sound.
    void setIsMute(bool mute) { _isMute = mute; }
    bool getIsMute() const { return _isMute; }
    float getPressScale() const { return _pressScale; }

    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    void touchEnded(engine::Touch* touch, engine::Event* event) override;
    void touchCancelled(engine::Touch* touch, engine::Event* event) override;

private:
    static WyButton* withImage(engine::Sprite* sprite, int priority, engine::Ref* target,
                               engine::SEL_CallFuncN selector, float pressScale);

    float _pressScale = 1.f;
    bool _isMute = false;
};
