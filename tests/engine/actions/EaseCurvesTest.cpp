/*
 * Checks the easing functions as plain arithmetic, without nodes or actions. A table of named
 * curves serves the rule shared by all of them, that progress 0 gives 0 and progress 1 gives 1,
 * and the other tests compare single curves with worked values. End points are compared exactly,
 * inner points with a small tolerance.
 */
#include "engine/actions/EaseCurves.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Pairs a curve with a name, so that a failure inside a loop tells which curve it was.
struct Curve {
    std::string name;
    std::function<float(float)> f;
};

// Curves with a second parameter get a fixed one here, so that all entries can be called with
// progress alone.
std::vector<Curve> allCurves() {
    return {
        {"easeIn2", [](float t) { return easing::easeIn(t, 2.f); }},
        {"easeOut2", [](float t) { return easing::easeOut(t, 2.f); }},
        {"easeInOut3", [](float t) { return easing::easeInOut(t, 3.f); }},
        {"sineIn", easing::sineIn},
        {"sineOut", easing::sineOut},
        {"sineInOut", easing::sineInOut},
        {"exponentialIn", easing::exponentialIn},
        {"exponentialOut", easing::exponentialOut},
        {"backIn", easing::backIn},
        {"backOut", easing::backOut},
        {"elasticOut", [](float t) { return easing::elasticOut(t, 0.3f); }},
        {"bounceOut", easing::bounceOut},
        {"bounceIn", easing::bounceIn},
        {"bounceInOut", easing::bounceInOut},
    };
}

} // namespace

// Exact equality matters for exponentialIn: 2^(10(t - 1)) is 1/1024 at t = 0 and not 0, so the
// start needs its own treatment.
TEST(EaseCurves, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    for (const auto& c : allCurves()) {
        EXPECT_EQ(c.f(0.f), 0.f) << c.name;
        EXPECT_EQ(c.f(1.f), 1.f) << c.name;
        // Progress outside 0..1 is clamped rather than extrapolated.
        EXPECT_EQ(c.f(-0.5f), 0.f) << c.name;
        EXPECT_EQ(c.f(1.5f), 1.f) << c.name;
    }
}

// The first parabola is 7.5625 * t * t: at 0.25 it gives 0.47265625, and at 1 / 2.75 it reaches 1.
TEST(EaseCurves, BounceOutAtKnownPoints) {
    struct Case {
        float t, expected;
    } cases[] = {
        {0.f, 0.f},
        {0.25f, 0.47265625f},
        {0.5f, 0.765625f},
        {0.75f, 0.97265625f},
        {1.f, 1.f},
        // The joints between the parabolas are touch-downs at 1.
        {1.f / 2.75f, 1.f},
        {2.f / 2.75f, 1.f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(easing::bounceOut(c.t), c.expected, 1e-5f) << "t=" << c.t;
}

// bounceIn is bounceOut turned about the centre, so bounceIn(0.1) equals 1 - bounceOut(0.9). The
// in-out curves have to meet in the middle, at 0.5.
TEST(EaseCurves, MirroredBouncesAndInOutHalves) {
    for (float t : {0.1f, 0.3f, 0.6f, 0.9f}) {
        EXPECT_NEAR(easing::bounceIn(t), 1.f - easing::bounceOut(1.f - t), 1e-6f);
    }
    EXPECT_NEAR(easing::bounceInOut(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(easing::easeInOut(0.5f, 2.f), 0.5f, 1e-6f);
    EXPECT_NEAR(easing::sineInOut(0.5f), 0.5f, 1e-6f);
}

// Two rows use a quarter instead of the midpoint: easeOut takes the root, 0.25^(1/2) = 0.5, and
// easeInOut gives half of 0.5 squared, 0.125.
TEST(EaseCurves, ShapesAtMidpoint) {
    struct Case {
        const char* name;
        float value, expected;
    } cases[] = {
        {"easeIn2", easing::easeIn(0.5f, 2.f), 0.25f},
        {"easeOut2", easing::easeOut(0.25f, 2.f), 0.5f},
        {"easeInOut2 quarter", easing::easeInOut(0.25f, 2.f), 0.125f},
        {"sineOut", easing::sineOut(0.5f), 0.70710678f},
        {"exponentialOut", easing::exponentialOut(0.5f), 1.f - 1.f / 32.f},
        {"exponentialIn", easing::exponentialIn(0.5f), 1.f / 32.f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.value, c.expected, 1e-5f) << c.name;
    // Back curves leave the range on their slow side; elastic overshoots early.
    EXPECT_LT(easing::backIn(0.2f), 0.f);
    EXPECT_GT(easing::backOut(0.8f), 1.f);
    EXPECT_GT(easing::elasticOut(0.2f, 0.3f), 1.f);
}
