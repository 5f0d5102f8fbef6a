/*
 * Computes the easing curves as plain functions without state. Most first let atEnd settle
 * progress at or beyond the ends, so their formulas only deal with values strictly between 0 and
 * 1. The bounce curves are all built from bounceOut by mirroring and scaling.
 */
#include "engine/actions/EaseCurves.h"

#include <cmath>

namespace engine {
namespace easing {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBackOvershoot = 1.70158f;

// The exact end points keep eased actions landing on their end values despite rounding.
bool atEnd(float t, float& out) {
    if (t <= 0.f) {
        out = 0.f;
        return true;
    }
    if (t >= 1.f) {
        out = 1.f;
        return true;
    }
    return false;
}

} // namespace

float easeIn(float t, float rate) {
    float e;
    if (atEnd(t, e)) return e;
    return std::pow(t, rate);
}

float easeOut(float t, float rate) {
    float e;
    if (atEnd(t, e)) return e;
    // A rate of 0 would divide by zero, so the curve jumps to its end instead.
    return rate != 0.f ? std::pow(t, 1.f / rate) : 1.f;
}

float easeInOut(float t, float rate) {
    float e;
    if (atEnd(t, e)) return e;
    // With rate 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125, and t = 0.75 gives 1 - 0.5 * 0.5^2 = 0.875.
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(t, rate);
    return 1.f - 0.5f * std::pow(2.f - t, rate);
}

float sineIn(float t) {
    float e;
    if (atEnd(t, e)) return e;
    return 1.f - std::cos(t * kPi / 2.f);
}

float sineOut(float t) {
    float e;
    if (atEnd(t, e)) return e;
    return std::sin(t * kPi / 2.f);
}

float sineInOut(float t) {
    float e;
    if (atEnd(t, e)) return e;
    return -0.5f * (std::cos(kPi * t) - 1.f);
}

float exponentialIn(float t) {
    float e;
    if (atEnd(t, e)) return e;
    // Near t = 0 this is still 2^-10, about 0.001; only the end check gives a true 0.
    return std::pow(2.f, 10.f * (t - 1.f));
}

float exponentialOut(float t) {
    float e;
    if (atEnd(t, e)) return e;
    return 1.f - std::pow(2.f, -10.f * t);
}

float backIn(float t) {
    float e;
    if (atEnd(t, e)) return e;
    // At t = 0.5 this is about -0.088, below the start value.
    return t * t * ((kBackOvershoot + 1.f) * t - kBackOvershoot);
}

float backOut(float t) {
    float e;
    if (atEnd(t, e)) return e;
    t -= 1.f;
    return t * t * ((kBackOvershoot + 1.f) * t + kBackOvershoot) + 1.f;
}

float elasticOut(float t, float period) {
    float e;
    if (atEnd(t, e)) return e;
    if (period <= 0.f) return 1.f;
    // A quarter-period shift makes the sine -1 at t = 0, so the curve starts from 0.
    float s = period / 4.f;
    return std::pow(2.f, -10.f * t) * std::sin((t - s) * 2.f * kPi / period) + 1.f;
}

float bounceOut(float t) {
    float e;
    if (atEnd(t, e)) return e;
    // 7.5625 is 2.75 squared, so this arc reaches exactly 1 at t = 1 / 2.75. The later arcs are
    // the same parabola, centred on their own low points of 0.75, 0.9375 and 0.984375.
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float bounceIn(float t) {
    // Needs no end check of its own: bounceOut answers exactly 1 or 0 at the ends.
    return 1.f - bounceOut(1.f - t);
}

float bounceInOut(float t) {
    float e;
    if (atEnd(t, e)) return e;
    // Each half runs a full bounce at double speed and half height, meeting at 0.5.
    if (t < 0.5f) return (1.f - bounceOut(1.f - 2.f * t)) * 0.5f;
    return bounceOut(2.f * t - 1.f) * 0.5f + 0.5f;
}

} // namespace easing
} // namespace engine
