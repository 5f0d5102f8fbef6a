#pragma once

#include "engine/scene/Node.h"

namespace engine {

// Draws its subtree only inside a rectangle of its own space (a scissor clip; a rotated node
// clips to the axis-aligned box around the rectangle). Nested regions intersect. With no
// rectangle set it clips to its content size.
class ClippingRegion : public Node {
public:
    static ClippingRegion* create();
    static ClippingRegion* create(const Rect& rect);

    void setClippingRect(const Rect& rect) {
        _clip = rect;
        _hasClip = true;
    }
    Rect getClippingRect() const { return _hasClip ? _clip : Rect(Point(), _contentSize); }

    void visit(Renderer* renderer, const AffineTransform& parentToWorld) override;

private:
    ClippingRegion() = default;
    Rect _clip;
    bool _hasClip = false;
};

} // namespace engine
