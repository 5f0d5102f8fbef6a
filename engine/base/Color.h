/*
 * Holds colours as plain values, in bytes with or without alpha, or as floats. Bytes turn into
 * floats by dividing by 255, and toColor4B() goes back with clamping and rounding. Default values
 * are opaque white in all three types.
 */
#pragma once

#include <cstdint>

namespace engine {

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_) : r(r_), g(g_), b(b_) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }

    // Only declared here, because a class is incomplete inside its own body and cannot yet have
    // constexpr objects of itself. The values follow below as inline definitions, so many source
    // files can include them.
    static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, GRAY;
};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4B(const Color3B& c, std::uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }

    static const Color4B WHITE, BLACK, TRANSPARENT;
};

// Components 0..1.
struct Color4F {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Explicit, so a byte colour never turns into floats unnoticed. 255 becomes exactly 1.
    explicit Color4F(const Color4B& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    // Clamped to 0..1 and rounded.
    Color4B toColor4B() const;
    bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

inline Color4B Color4F::toColor4B() const {
    auto conv = [](float v) -> std::uint8_t {
        // Written as a negated test so that NaN also gives 0, as a NaN must not reach the cast
        // below.
        if (!(v > 0.f)) return 0;
        if (v >= 1.f) return 255;
        // Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128. The tests above keep the
        // result within a byte.
        return static_cast<std::uint8_t>(v * 255.f + 0.5f);
    };
    return {conv(r), conv(g), conv(b), conv(a)};
}

inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};
inline constexpr Color3B Color3B::RED{255, 0, 0};
inline constexpr Color3B Color3B::GREEN{0, 255, 0};
inline constexpr Color3B Color3B::BLUE{0, 0, 255};
inline constexpr Color3B Color3B::YELLOW{255, 255, 0};
inline constexpr Color3B Color3B::GRAY{166, 166, 166};
inline constexpr Color4B Color4B::WHITE{255, 255, 255, 255};
inline constexpr Color4B Color4B::BLACK{0, 0, 0, 255};
// Black with zero alpha. Comparison looks at all four components, so another colour with zero
// alpha is not equal to it.
inline constexpr Color4B Color4B::TRANSPARENT{0, 0, 0, 0};

} // namespace engine
