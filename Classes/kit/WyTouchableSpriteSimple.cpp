/*
 * Turns a press on a layer into a callback: touchBegan arms _pressed, touchMoved disarms it after
 * a large move, and touchEnded calls back if it is still armed and the touch is still on the
 * layer. Both the start and the end ask isTouchInside, which uses either the layer's ordinary hit
 * test or a mask of opaque pixels. The mask is a snapshot taken by setIsAlphaTouch, so call that
 * once the image is in place, and again after the image or size changes.
 */
#include "kit/WyTouchableSpriteSimple.h"

#include <cmath>

#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

using engine::Point;
using engine::Rect;
using engine::Size;

namespace {
constexpr int kImageTag = 101;
// A single move longer than this (points, either axis) ends the press.
constexpr float kSlideLimit = 15.f;
// Pixels whose alpha is above this count as opaque for alpha hits.
constexpr std::uint8_t kAlphaThreshold = 64;
// Pixels per point of off-screen drawing (the render target draws one point per pixel).
constexpr float kContentScaleFactor = 1.f;

WyTouchableSpriteSimple* withSprite(engine::Sprite* sprite, int priority, engine::Ref* target,
                                    engine::SEL_CallFuncN selector) {
    // An image that could not be created gives null here, so callers of the two sprite factories
    // have to check the result.
    if (!sprite) return nullptr;
    WyTouchableSpriteSimple* layer =
        WyTouchableSpriteSimple::touchableLayerWithSize(sprite->getContentSize(), priority, target, selector);
    if (!layer) return nullptr;
    sprite->setAnchorPoint(Point(0, 0));
    sprite->setPosition(Point(0, 0));
    // Added here first so that the sprite gets its tag; setInternalImg then finds it already
    // parented to the layer and does not add it a second time.
    layer->addChild(sprite, 0, kImageTag);
    layer->setInternalImg(sprite);
    return layer;
}
} // namespace

WyTouchableSpriteSimple::WyTouchableSpriteSimple() = default;
WyTouchableSpriteSimple::~WyTouchableSpriteSimple() = default;

WyTouchableSpriteSimple* WyTouchableSpriteSimple::touchableLayerWithSize(const Size& size, int priority,
                                                                         engine::Ref* target,
                                                                         engine::SEL_CallFuncN selector) {
    auto* layer = new WyTouchableSpriteSimple();
    if (layer->initWithSize(size, priority, target, selector)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

WyTouchableSpriteSimple*
WyTouchableSpriteSimple::touchableLayerWithSpriteName(const char* file, int priority, engine::Ref* target,
                                                      engine::SEL_CallFuncN selector) {
    return withSprite(engine::Sprite::create(file), priority, target, selector);
}

WyTouchableSpriteSimple* WyTouchableSpriteSimple::touchableLayerWithSpriteFrameName(
    const char* frame, int priority, engine::Ref* target, engine::SEL_CallFuncN selector) {
    return withSprite(engine::Sprite::createWithSpriteFrameName(frame), priority, target, selector);
}

bool WyTouchableSpriteSimple::initWithSize(const Size& size, int priority, engine::Ref* target,
                                           engine::SEL_CallFuncN selector) {
    if (!WyLayer::init()) return false;
    setContentSize(size);
    setTouchPriority(priority);
    _callback = engine::Callback(target, selector);
    setTouchEnabled(true);
    setIgnoreAnchorPointForPosition(false);
    _pressed = false;
    _image = nullptr;
    _alphaMask.clear();
    _alphaMaskRows = 0;
    return true;
}

bool WyTouchableSpriteSimple::isTouchInside(engine::Touch* touch) {
    // Without a captured mask, for instance after a failed capture, alpha touch falls back to the
    // plain hit test instead of rejecting every touch.
    if (!_alphaTouch || _alphaMask.empty()) return layerHitTest(touch);
    if (!touch) return false;
    Point world = engine::Director::getInstance()->convertToGL(touch->getLocationInView());
    Rect limit = getConditionalTouchRect();
    // A default rectangle means that no limit is set. Otherwise the touch must also lie inside it,
    // compared in world coordinates before the conversion to the layer's own space.
    if (limit != Rect() && !limit.containsPoint(world)) return false;
    Point local = convertToNodeSpace(world);
    // The mask was captured in pixels: look it up in the same space.
    int row = static_cast<int>(std::trunc(local.y * _alphaMaskScale));
    int column = static_cast<int>(std::trunc(local.x * _alphaMaskScale));
    // Truncation turns -0.5 into 0, so without this test a touch just left of or below the layer
    // would count as column or row 0.
    if (local.y < 0.f || local.x < 0.f) return false;
    if (row < 0 || row >= _alphaMaskRows) return false;
    const std::vector<std::uint8_t>& line = _alphaMask[static_cast<std::size_t>(row)];
    if (column < 0 || column >= static_cast<int>(line.size())) return false;
    return line[static_cast<std::size_t>(column)] != 0;
}

bool WyTouchableSpriteSimple::touchBegan(engine::Touch* touch, engine::Event*) {
    if (!isVisibleInTree()) return false;
    if (!isTouchInside(touch)) return false;
    _pressed = true;
    return true;
}

void WyTouchableSpriteSimple::touchMoved(engine::Touch* touch, engine::Event*) {
    if (!touch) return;
    Point delta = touch->getDelta();
    // Each move event is judged alone: three moves of 10 points keep the press, one of 16 ends it,
    // and exactly 15 does not. Moving back does not arm it again.
    if (std::fabs(delta.x) > kSlideLimit || std::fabs(delta.y) > kSlideLimit) _pressed = false;
}

void WyTouchableSpriteSimple::touchEnded(engine::Touch* touch, engine::Event*) {
    if (!_pressed) return;
    if (!isTouchInside(touch)) return;
    // The callback may remove this layer from its parent: keep it alive until we are done.
    retain();
    if (_callback) _callback(this);
    _pressed = false;
    release();
}

void WyTouchableSpriteSimple::setStatus(bool on) {
    // Both pointers start as null and this class does not fill them itself, so the call has no
    // effect until a subclass or friend has set both.
    if (!_normalImage || !_selectedImage) return;
    _normalImage->setVisible(!on);
    _selectedImage->setVisible(on);
}

void WyTouchableSpriteSimple::setInternalImg(engine::Sprite* sprite) {
    if (!sprite) return;
    // Holds the sprite while it changes parents, since its old parent may have the only other
    // reference; the release at the end balances this.
    sprite->retain();
    // The old image is left in place when the same sprite is passed again, which then only
    // refreshes the layer's size and the sprite's placement.
    if (_image && _image != sprite && _image->getParent()) _image->removeFromParentAndCleanup(true);
    if (sprite->getParent() != this) {
        if (sprite->getParent()) sprite->removeFromParentAndCleanup(false);
        addChild(sprite);
    }
    _image = sprite;
    setContentSize(sprite->getContentSize());
    sprite->setAnchorPoint(Point(0, 0));
    sprite->setPosition(Point(0, 0));
    sprite->release();
}

// Draws the layer into an off-screen target and keeps one byte per pixel, 1 where it is opaque
// enough to be hit. The mask is rebuilt whichever flag is passed. It stays empty if the size is
// below one pixel, the target cannot be created or too little data comes back.
void WyTouchableSpriteSimple::setIsAlphaTouch(bool on) {
    _alphaTouch = on;
    const float scale = kContentScaleFactor;
    const Size& size = getContentSize();
    // Fractions are cut off: a width of 30.7 gives 30 columns, so a touch at x 30.5 looks up
    // column 30 and misses.
    int width = static_cast<int>(size.width * scale);
    int height = static_cast<int>(size.height * scale);
    _alphaMask.clear();
    _alphaMaskRows = 0;
    _alphaMaskScale = scale;
    if (width <= 0 || height <= 0) return;

    Point anchor = getAnchorPoint();
    Point position = getPosition();
    bool visible = isVisible();
    // With anchor and position at zero, the layer's lower left corner falls on that of the target,
    // so mask cell [0][0] matches local point (0,0). A hidden layer is shown for the capture
    // because it would otherwise leave the mask blank.
    setAnchorPoint(Point(0, 0));
    setPosition(Point(0, 0));
    setVisible(true);

    engine::RenderTexture* target = engine::RenderTexture::create(width, height);
    if (target) {
        target->begin();
        target->visitNode(this);
        target->end();
        std::vector<std::uint8_t> pixels = target->readPixels();
        // Four bytes per pixel: a 100 by 50 layer needs 20000. Checking this first keeps the loops
        // below inside the buffer.
        if (pixels.size() >= static_cast<std::size_t>(width) * height * 4) {
            _alphaMask.assign(static_cast<std::size_t>(height), std::vector<std::uint8_t>(width, 0));
            for (int j = 0; j < height; ++j) {
                // Rows come bottom first, as the mask keeps them (y up).
                const std::uint8_t* line = &pixels[static_cast<std::size_t>(j) * width * 4];
                for (int k = 0; k < width; ++k) {
                    // Alpha is the fourth byte of a pixel. A value of 64 stays transparent to
                    // touches, 65 is a hit.
                    if (line[k * 4 + 3] > kAlphaThreshold) _alphaMask[j][k] = 1;
                }
            }
            _alphaMaskRows = height;
        }
    }

    // Reached whether or not the capture worked, so do not add an early return above, or the layer
    // would stay moved and visible.
    setAnchorPoint(anchor);
    setPosition(position);
    setVisible(visible);
}
