/*
 * Collects shapes as coloured triangles in node space and builds vertices from them afresh on each
 * draw. The shape methods feed _tris through addTriangle(), and it grows until clear(), so a
 * caller that redraws a shape every frame must clear first. draw() applies transform, opacity and
 * blend without changing what is stored.
 */
#include "engine/scene/DrawNode.h"

#include <cmath>

namespace engine {

DrawNode* DrawNode::create() {
    auto* d = new DrawNode();
    if (!d->init()) {
        delete d;
        return nullptr;
    }
    d->autorelease();
    return d;
}

void DrawNode::addTriangle(const Point& a, const Point& b, const Point& c, const Color4F& color) {
    _tris.push_back(Tri{{a, b, c}, color});
}

void DrawNode::drawPolygon(const Point* verts, unsigned count, const Color4F& fill, float borderWidth,
                           const Color4F& borderColor) {
    if (!verts || count < 3) return;
    if (fill.a > 0.f) {
        // A fan around the first vertex: 5 vertices give triangles 0-1-2, 0-2-3 and 0-3-4, which
        // is why the polygon must be convex.
        for (unsigned i = 1; i + 1 < count; ++i)
            addTriangle(verts[0], verts[i], verts[i + 1], fill);
    }
    if (borderWidth > 0.f && borderColor.a > 0.f) {
        for (unsigned i = 0; i < count; ++i) {
            const Point& a = verts[i];
            const Point& b = verts[(i + 1) % count];
            // Half the border along the edge's normal: for (0,0) to (10,0) and width 2 it is
            // (0,1), so the band spans y -1 to 1.
            Point n = Point(-(b.y - a.y), b.x - a.x).normalized() * (borderWidth * 0.5f);
            addTriangle(a - n, b - n, a + n, borderColor);
            addTriangle(a + n, b - n, b + n, borderColor);
        }
    }
}

void DrawNode::drawDot(const Point& center, float radius, const Color4F& color) {
    // Written as a negation so that a NaN radius is turned away too.
    if (!(radius > 0.f)) return;
    const int segments = 32;
    for (int i = 0; i < segments; ++i) {
        float a0 = 2.f * kPi * i / segments, a1 = 2.f * kPi * (i + 1) / segments;
        addTriangle(center, center + Point(std::cos(a0), std::sin(a0)) * radius,
                    center + Point(std::cos(a1), std::sin(a1)) * radius, color);
    }
}

void DrawNode::drawSegment(const Point& from, const Point& to, float radius, const Color4F& color) {
    if (!(radius > 0.f)) return;
    Point n = Point(-(to.y - from.y), to.x - from.x).normalized() * radius;
    addTriangle(from - n, to - n, from + n, color);
    addTriangle(from + n, to - n, to + n, color);
    drawDot(from, radius, color);
    drawDot(to, radius, color);
}

void DrawNode::clear() {
    _tris.clear();
}

void DrawNode::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer || _tris.empty()) return;
    float fade = _displayedOpacity / 255.f;
    bool premultiply = _blend.src == 1;
    std::vector<Vertex> verts;
    std::vector<std::uint16_t> idx;
    verts.reserve(_tris.size() * 3);
    idx.reserve(_tris.size() * 3);
    for (const Tri& t : _tris) {
        // Indices are 16 bits and restart at 0 with each batch, so a batch goes out at 60000
        // vertices, that is 20000 triangles.
        if (verts.size() + 3 > 60000) {
            renderer->addTriangles(nullptr, _blend, verts.data(), verts.size(), idx.data(), idx.size());
            verts.clear();
            idx.clear();
        }
        float a = t.color.a * fade;
        // Premultiplied blending needs colour already scaled by alpha: red 1 at alpha 0.5 and
        // opacity 102 gives a = 0.2 and red 0.2.
        float k = premultiply ? a : 1.f;
        Color4B c = Color4F(t.color.r * k, t.color.g * k, t.color.b * k, a).toColor4B();
        for (const Point& p : t.p) {
            Vertex v;
            v.position = nodeToWorld.apply(p);
            v.color = c;
            idx.push_back(std::uint16_t(verts.size()));
            verts.push_back(v);
        }
    }
    renderer->addTriangles(nullptr, _blend, verts.data(), verts.size(), idx.data(), idx.size());
}

} // namespace engine
