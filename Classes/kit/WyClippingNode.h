#pragma once

#include "kit/WyLayer.h"

// Draws its children only inside its own box. The box is kept in world coordinates and
// refreshed on every change of position, size, scale or anchor, on stage entry and before
// each draw. Nested clipping nodes clip to the overlap of their boxes.
class WyClippingNode : public WyLayer {
public:
    // A new node of the given content size. Autoreleased, or null.
    static WyClippingNode* createWithSize(const engine::Size& size);
    virtual bool initWithSize(const engine::Size& size);

    // Recomputes the world box of the node (its content rectangle through its world transform).
    void resetClippingRect();
    const engine::Rect& getClippingRect() const { return _clippingRect; }

    void setPosition(const engine::Point& position) override;
    using engine::Node::setPosition;
    void setContentSize(const engine::Size& size) override;
    void setScale(float scale) override;
    void setScaleX(float scale) override;
    void setScaleY(float scale) override;
    void setAnchorPoint(const engine::Point& anchor) override;
    void onEnter() override;
    void visit(engine::Renderer* renderer, const engine::AffineTransform& parentToWorld) override;

protected:
    engine::Rect _clippingRect;
};
