/*
 * Plain float value types for 2D layout: Rect is built from a Point and a Size, and its tests and
 * overlaps are worked out from its edges. Operators return new values, apart from the compound
 * assignments, which change the object in place. Equality compares floats exactly, with no
 * tolerance, so results of different calculations may differ in their last bits. Nothing rejects
 * negative sizes or a zero divisor.
 */
#pragma once

#include <cmath>

namespace engine {

// Points of the design resolution, y up, origin at the lower left.
struct Point {
    float x = 0.f;
    float y = 0.f;

    constexpr Point() = default;
    constexpr Point(float x_, float y_) : x(x_), y(y_) {}

    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    Point operator-() const { return {-x, -y}; }
    Point operator*(float s) const { return {x * s, y * s}; }
    Point operator/(float s) const { return {x / s, y / s}; }
    Point& operator+=(const Point& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Point& operator-=(const Point& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Point& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when only comparing distances: (3, 4) gives 25, to be held against a
    // squared radius, where length() gives 5.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Point& o) const { return (*this - o).length(); }
    float dot(const Point& o) const { return x * o.x + y * o.y; }
    // Positive when o lies counter-clockwise from this vector, negative when clockwise, zero when
    // parallel: (1, 0) cross (0, 1) is 1.
    float cross(const Point& o) const { return x * o.y - y * o.x; }
    // Unit vector in the same direction; the zero vector stays zero.
    Point normalized() const {
        float l = length();
        // The test keeps 0 / 0 from producing NaN. A vector so short that its squares underflow to
        // zero also comes back as zero.
        return l > 0.f ? Point(x / l, y / l) : Point();
    }
    // Angle of the vector in radians, counter-clockwise from +x.
    float angle() const { return std::atan2(y, x); }
    // Rotated counter-clockwise by the given radians about the origin.
    Point rotated(float radians) const {
        // A quarter turn takes (1, 0) to (0, 1), up to rounding, as y points up.
        float c = std::cos(radians), s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
};

inline Point operator*(float s, const Point& p) {
    return p * s;
}

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    Size operator*(float s) const { return {width * s, height * s}; }
    Size operator/(float s) const { return {width / s, height / s}; }
    Size operator+(const Size& o) const { return {width + o.width, height + o.height}; }
    Size operator-(const Size& o) const { return {width - o.width, height - o.height}; }
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
    explicit operator Point() const { return {width, height}; }
};

// origin is the lower-left corner as long as the size is not negative. With a negative width
// getMaxX() falls below getMinX() and containsPoint() is false everywhere.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Point& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }
    Point getCenter() const { return {getMidX(), getMidY()}; }

    // Edges included, as a touch on the border counts as inside.
    bool containsPoint(const Point& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Shared edges count: x ranges 0..10 and 10..20 intersect here when the y ranges meet too, yet
    // intersection() gives a zero rectangle for them.
    bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // The overlap of two rectangles; a zero rectangle when they do not overlap.
    Rect intersection(const Rect& r) const {
        // The overlap runs from the larger minimum to the smaller maximum: (0, 0, 10, 10) with (5,
        // 5, 10, 10) gives (5, 5, 5, 5).
        float x0 = std::fmax(getMinX(), r.getMinX()), y0 = std::fmax(getMinY(), r.getMinY());
        float x1 = std::fmin(getMaxX(), r.getMaxX()), y1 = std::fmin(getMaxY(), r.getMaxY());
        // An overlap without area loses its position as well, so the result does not tell where
        // two edges touched.
        if (x1 <= x0 || y1 <= y0) return Rect();
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
    bool operator==(const Rect& r) const { return equals(r); }
    bool operator!=(const Rect& r) const { return !equals(r); }
};

constexpr float kPi = 3.14159265358979323846f;
inline float degreesToRadians(float d) {
    return d * kPi / 180.f;
}
inline float radiansToDegrees(float r) {
    return r * 180.f / kPi;
}

} // namespace engine
