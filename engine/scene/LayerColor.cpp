/*
 * Fills a rectangle of the layer's content size with one colour. The create functions allocate,
 * initialise and autorelease, or delete the layer and return null when initialisation fails. Each
 * init path ends in the sized initWithColor, and draw later reads the displayed colour and current
 * size, so changes show on the next draw.
 */
#include "engine/scene/LayerColor.h"

#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"

namespace engine {

LayerColor::LayerColor() = default;

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// Transparent black: draw adds nothing until the opacity is raised.
bool LayerColor::init() {
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Must run before the size is set, since Layer::init sets the content size to the window size
    // and would overwrite it.
    if (!Layer::init()) return false;
    _realColor = Color3B(color.r, color.g, color.b);
    _realOpacity = color.a;
    updateDisplayedColorAndOpacity();
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) {
    setContentSize(Size(width, _contentSize.height));
}

void LayerColor::changeHeight(float height) {
    setContentSize(Size(_contentSize.width, height));
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer || _displayedOpacity == 0) return;
    const float w = _contentSize.width, h = _contentSize.height;
    const Color4B color(_displayedColor, _displayedOpacity);
    Vertex corners[4];
    // Corner order is lower left, lower right, upper left, upper right.
    const Point local[4] = {Point(0.f, 0.f), Point(w, 0.f), Point(0.f, h), Point(w, h)};
    for (int i = 0; i < 4; ++i) {
        corners[i].position = nodeToWorld.apply(local[i]);
        corners[i].color = color;
    }
    // No texture is passed, and the colour is not multiplied by its alpha, hence the
    // non-premultiplied blend.
    renderer->addQuad(nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED, corners);
}

} // namespace engine
