/*
 * Builds buttons from sprites and gives them press feedback. The image factories create their
 * sprites first, take the button's size from the base one and go through buttonWithSize, so a
 * missing base sprite gives null instead of a button without a picture. At run time touchBegan
 * decides whether the touch is taken and squashes the image, and touchEnded or touchCancelled
 * restores it. The base class handles the rest of the release, the callback included.
 */
#include "kit/WyButton.h"

#include "engine/scene/Sprite.h"
#include "kit/WySound.h"
#include "shell/WyPlatform.h"

using engine::Point;
using engine::Size;

namespace {
// Stored as the press scale of two-state buttons, whose _image stays null, so the touch handlers
// have nothing to squash with it.
constexpr float kStatusPressScale = 0.9f;

// Child positions count from the parent's lower left corner, so an 80 x 40 parent gives (40, 20).
Point centreOf(const Size& size) {
    return Point(size.width / 2, size.height / 2);
}

// Places the overlay at the centre of the base sprite, as its child.
void addOverlay(engine::Sprite* base, engine::Sprite* overlay) {
    // A missing overlay is not an error: the base is then shown alone.
    if (!base || !overlay) return;
    overlay->setPosition(centreOf(base->getContentSize()));
    base->addChild(overlay);
}
} // namespace

WyButton* WyButton::buttonWithSize(const Size& size, int priority, engine::Ref* target,
                                   engine::SEL_CallFuncN selector, float pressScale) {
    auto* button = new WyButton();
    if (button->initWithSize(size, priority, target, selector, pressScale)) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

WyButton* WyButton::withImage(engine::Sprite* sprite, int priority, engine::Ref* target,
                              engine::SEL_CallFuncN selector, float pressScale) {
    if (!sprite) return nullptr;
    WyButton* button = buttonWithSize(sprite->getContentSize(), priority, target, selector, pressScale);
    if (!button) return nullptr;
    // initWithSize sets _image to null, so the sprite may be handed over only after it has run.
    button->setInternalImg(sprite);
    return button;
}

WyButton* WyButton::buttonWithSpriteFrameName(const char* frame, int priority, engine::Ref* target,
                                              engine::SEL_CallFuncN selector, float pressScale) {
    return withImage(engine::Sprite::createWithSpriteFrameName(frame), priority, target, selector,
                     pressScale);
}

WyButton* WyButton::buttonWithSpriteName(const char* file, int priority, engine::Ref* target,
                                         engine::SEL_CallFuncN selector, float pressScale) {
    return withImage(engine::Sprite::create(file), priority, target, selector, pressScale);
}

WyButton* WyButton::buttonWith2SpriteFrameName(const char* base, const char* overlay, int priority,
                                               engine::Ref* target, engine::SEL_CallFuncN selector,
                                               float pressScale) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(base);
    if (!sprite) return nullptr;
    // The overlay hangs on the base sprite, so it is squashed along with it, and it does not
    // change the button's size.
    addOverlay(sprite, engine::Sprite::createWithSpriteFrameName(overlay));
    return withImage(sprite, priority, target, selector, pressScale);
}

WyButton* WyButton::buttonWith2SpriteName(const char* base, const char* overlay, int priority,
                                          engine::Ref* target, engine::SEL_CallFuncN selector,
                                          float pressScale) {
    engine::Sprite* sprite = engine::Sprite::create(base);
    if (!sprite) return nullptr;
    addOverlay(sprite, engine::Sprite::create(overlay));
    return withImage(sprite, priority, target, selector, pressScale);
}

WyButton* WyButton::buttonWithStatus(const char* normal, const char* selected, const char* normalOverlay,
                                     const char* selectedOverlay, int priority, engine::Ref* target,
                                     engine::SEL_CallFuncN selector) {
    engine::Sprite* a = engine::Sprite::createWithSpriteFrameName(normal);
    engine::Sprite* b = engine::Sprite::createWithSpriteFrameName(selected);
    // Both state frames are required, unlike the overlays.
    if (!a || !b) return nullptr;
    // The normal frame alone sets the touch area; a selected frame of another size is just centred
    // on it.
    WyButton* button = buttonWithSize(a->getContentSize(), priority, target, selector, kStatusPressScale);
    if (!button) return nullptr;
    Point centre = centreOf(button->getContentSize());
    a->setPosition(centre);
    b->setPosition(centre);
    button->addChild(a);
    button->addChild(b);
    // A null or empty name means no overlay, and no frame is looked up.
    if (normalOverlay && *normalOverlay)
        addOverlay(a, engine::Sprite::createWithSpriteFrameName(normalOverlay));
    if (selectedOverlay && *selectedOverlay)
        addOverlay(b, engine::Sprite::createWithSpriteFrameName(selectedOverlay));
    button->_normalImage = a;
    button->_selectedImage = b;
    // Both states sit at the same spot, so one must be hidden. Hiding the sprite hides its overlay
    // too, as that is its child.
    b->setVisible(false);
    return button;
}

bool WyButton::initWithSize(const Size& size, int priority, engine::Ref* target,
                            engine::SEL_CallFuncN selector, float pressScale) {
    if (!WyTouchableSpriteSimple::initWithSize(size, priority, target, selector)) return false;
    _pressScale = pressScale;
    setAnchorPoint(Point(0.5f, 0.5f));
    _image = nullptr;
    _isMute = false;
    // The flag is read when the button registers for touches, so it has to be set before then.
    setIsSwallowTouch(true);
    return true;
}

bool WyButton::touchBegan(engine::Touch* touch, engine::Event*) {
    // A hidden parent does not clear this node's own visible flag, so the whole chain of ancestors
    // is tested; otherwise a button on a hidden panel would still take touches.
    if (!isVisibleInTree()) return false;
    if (!isTouchInside(touch)) return false;
    // Only the height changes: 0.9 draws the image at 90% of it. Release and cancel put it back to
    // exactly 1, so an image given another vertical scale does not keep it after a press.
    if (_image) _image->setScaleY(_pressScale);
    _pressed = true;
    return true;
}

void WyButton::touchEnded(engine::Touch* touch, engine::Event* event) {
    // The callback may remove the button: keep it alive to the end of the release.
    retain();
    if (!_isMute) WySound::getInstance()->playEffect("sound/buttonClick.wav", false);
    if (_image) _image->setScaleY(1.f);
    WyTouchableSpriteSimple::touchEnded(touch, event);
    vibrateShot();
    // Balances the retain above and may destroy the button, so no member may be used after it.
    release();
}

void WyButton::touchCancelled(engine::Touch*, engine::Event*) {
    if (_image) _image->setScaleY(1.f);
}
