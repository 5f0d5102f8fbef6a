#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Callback.h"
#include "kit/WyLayer.h"

namespace engine {
class Sprite;
}

// A small layer of fixed content size that shows an image and calls target->selector(this)
// when a touch starts and ends on it without a single move of more than 15 points.
// Positions by its anchor point. Does not swallow touches unless told to.
class WyTouchableSpriteSimple : public WyLayer {
public:
    WyTouchableSpriteSimple();
    ~WyTouchableSpriteSimple() override;

    // An empty touchable of the given size. Autoreleased, or null.
    static WyTouchableSpriteSimple* touchableLayerWithSize(const engine::Size& size, int priority,
                                                           engine::Ref* target,
                                                           engine::SEL_CallFuncN selector);
    // A touchable showing an image file (anchor (0,0), tag 101), sized to it.
    static WyTouchableSpriteSimple* touchableLayerWithSpriteName(const char* file, int priority,
                                                                 engine::Ref* target,
                                                                 engine::SEL_CallFuncN selector);
    // The same from a sprite frame of the frame cache.
    static WyTouchableSpriteSimple* touchableLayerWithSpriteFrameName(const char* frame, int priority,
                                                                      engine::Ref* target,
                                                                      engine::SEL_CallFuncN selector);

    // Content size, priority and callback; touch handling on; anchor takes part in positioning.
    virtual bool initWithSize(const engine::Size& size, int priority, engine::Ref* target,
                              engine::SEL_CallFuncN selector);
    // The alpha mask when alpha touch is on, else the layer's hit test.
    bool isTouchInside(engine::Touch* touch) override;

    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    void touchMoved(engine::Touch* touch, engine::Event* event) override;
    void touchEnded(engine::Touch* touch, engine::Event* event) override;

    // Shows the selected image (true) or the normal one (false); only when both exist.
    void setStatus(bool on);
    // Replaces the displayed image; the layer takes the sprite's content size.
    void setInternalImg(engine::Sprite* sprite);
    // Stores the flag and captures the alpha mask of what the layer draws now.
    void setIsAlphaTouch(bool on);

    engine::Sprite* getImage() const { return _image; }
    engine::Sprite* getNormalImage() const { return _normalImage; }
    engine::Sprite* getSelectedImage() const { return _selectedImage; }
    bool isPressed() const { return _pressed; }
    bool getIsAlphaTouch() const { return _alphaTouch; }
    int getAlphaMaskRows() const { return _alphaMaskRows; }

protected:
    engine::Callback _callback;
    std::vector<std::vector<std::uint8_t>> _alphaMask;
    int _alphaMaskRows = 0;
    // Pixels per point at the moment the mask was captured.
    float _alphaMaskScale = 1.f;
    bool _alphaTouch = false;
    bool _pressed = false;
    engine::Sprite* _image = nullptr;
    engine::Sprite* _normalImage = nullptr;
    engine::Sprite* _selectedImage = nullptr;

    friend class WyButton;
};
