#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Layer.h"

namespace engine {

// A layer filled with one colour: a single solid quad over its content size, in its colour
// times its displayed opacity.
class LayerColor : public Layer {
public:
    ENGINE_CREATE_FUNC(LayerColor)
    // Design-size layer in this colour (the alpha becomes the opacity).
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

protected:
    LayerColor();
};

} // namespace engine
