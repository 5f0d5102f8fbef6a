#pragma once

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

// Filled and outlined shapes kept until clear(), in the node's space. Colours are straight
// alpha (0..1); the node's displayed opacity fades them.
class DrawNode : public Node {
public:
    static DrawNode* create();

    // A convex polygon filled with fill and outlined with a border of the given width
    // (points, centred on the edges; 0 for none).
    void drawPolygon(const Point* verts, unsigned count, const Color4F& fill, float borderWidth,
                     const Color4F& borderColor);
    void drawDot(const Point& center, float radius, const Color4F& color);
    // A segment with round ends, radius points either side of the line.
    void drawSegment(const Point& from, const Point& to, float radius, const Color4F& color);
    void clear();

    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

private:
    DrawNode() = default;
    void addTriangle(const Point& a, const Point& b, const Point& c, const Color4F& color);
    struct Tri {
        Point p[3];
        Color4F color;
    };
    std::vector<Tri> _tris;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

} // namespace engine
