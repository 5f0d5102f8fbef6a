#pragma once

#include "engine/base/Geometry.h"

namespace engine {

// 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    static AffineTransform identity() { return {}; }
    static AffineTransform make(float a, float b, float c, float d, float tx, float ty) {
        AffineTransform t;
        t.a = a;
        t.b = b;
        t.c = c;
        t.d = d;
        t.tx = tx;
        t.ty = ty;
        return t;
    }

    Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Applies the linear part only (directions, sizes).
    Point applyToVector(const Point& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // The axis-aligned box around the transformed rectangle.
    Rect apply(const Rect& r) const;

    // this applied first, then other: (other * this).
    AffineTransform concat(const AffineTransform& other) const {
        return make(a * other.a + b * other.c, a * other.b + b * other.d, c * other.a + d * other.c,
                    c * other.b + d * other.d, tx * other.a + ty * other.c + other.tx,
                    tx * other.b + ty * other.d + other.ty);
    }
    // A singular transform answers identity rather than infinities.
    AffineTransform inverse() const {
        float det = a * d - b * c;
        if (det == 0.f) return identity();
        float inv = 1.f / det;
        return make(d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv);
    }
    AffineTransform translated(float x, float y) const {
        return make(a, b, c, d, tx + a * x + c * y, ty + b * x + d * y);
    }
    AffineTransform scaled(float sx, float sy) const { return make(a * sx, b * sx, c * sy, d * sy, tx, ty); }
    // Counter-clockwise radians, applied before this transform.
    AffineTransform rotated(float radians) const {
        float s = std::sin(radians), co = std::cos(radians);
        return make(a * co + c * s, b * co + d * s, c * co - a * s, d * co - b * s, tx, ty);
    }
    bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
};

inline Rect AffineTransform::apply(const Rect& r) const {
    Point p0 = apply(Point(r.getMinX(), r.getMinY()));
    Point p1 = apply(Point(r.getMaxX(), r.getMinY()));
    Point p2 = apply(Point(r.getMinX(), r.getMaxY()));
    Point p3 = apply(Point(r.getMaxX(), r.getMaxY()));
    float minX = std::fmin(std::fmin(p0.x, p1.x), std::fmin(p2.x, p3.x));
    float maxX = std::fmax(std::fmax(p0.x, p1.x), std::fmax(p2.x, p3.x));
    float minY = std::fmin(std::fmin(p0.y, p1.y), std::fmin(p2.y, p3.y));
    float maxY = std::fmax(std::fmax(p0.y, p1.y), std::fmax(p2.y, p3.y));
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace engine
